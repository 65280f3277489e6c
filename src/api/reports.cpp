// What the engine tells the host through its callbacks, the one question it asks (a tablebase
// lookup), and the log echo of its messages.
#include "api/engine.h"
#include "search/score.h"
#include "vardle.h"

#include <cstdio>

namespace vardle {

// The mate scores vardle.h promises hosts are the search's own.
static_assert(VARDLE_MATE_SCORE == ScoreMate && VARDLE_MATE_DISPLAY_FROM == MateBound);

void CEngine::moveToText(Move m, char* out) {
    // Promotion letters are upper case for both colours.
    static constexpr const char* PromotionLetters = "KBNRPQ# KBNRPQ%";
    int n = 0;
    out[n++] = char('a' + fileOf(m.from) % 8);
    out[n++] = char('1' + rankOf(m.from) % 8);
    out[n++] = char('a' + fileOf(m.to) % 8);
    out[n++] = char('1' + rankOf(m.to) % 8);
    if (m.isPromotion()) out[n++] = PromotionLetters[m.piece & 15];
    out[n] = '\0';
}

void CEngine::reportNodes(uint32_t nodes) {
    // Zero-extended: the counter is unsigned, and a long analysis passes 2^31 nodes.
    if (callbacks.onNodes) callbacks.onNodes(int64_t(nodes));
}

// Depths and counts are 16-bit values in the engine; the host gets them sign-extended.
void CEngine::reportDepth(int depth, int selectiveDepth) {
    nReportedDepth = int16_t(depth);
    if (callbacks.onDepth) callbacks.onDepth(int16_t(depth), int16_t(selectiveDepth));
}

void CEngine::reportCurrentMove(Move m, int number, int count) {
    moveToText(m, moveText);
    if (callbacks.onCurrentMove) callbacks.onCurrentMove(moveText, int16_t(number), int16_t(count));
}

void CEngine::newPV(const Move* pv, int16_t score, int kind, int maxMoves) {
    // A full line goes until its first empty or null move, each move followed by a space; a
    // root move that failed low or high is shown alone with "?" or "!". A full line shorter
    // than the iteration is continued from the search hash first.
    constexpr int CutLength = 380;
    auto shown = [](Move m) { return !m.isEmpty() && !(m == NullMove); };
    int length = 0;
    pvText[0] = '\0';
    if (pv && kind == 0) {
        const Move* whole = lineCompleter->complete(pv, maxMoves, nReportedDepth, *searchHash);
        if (whole != pv) maxMoves = CLineCompleter::LineSize;
        pv = whole;
        for (int i = 0; i < maxMoves && shown(pv[i]) && length < CutLength; ++i) {
            moveToText(pv[i], pvText + length);
            while (pvText[length] != '\0') ++length;
            pvText[length++] = ' ';
            pvText[length] = '\0';
        }
    } else if (pv && maxMoves > 0 && shown(pv[0])) {
        moveToText(pv[0], pvText);
        while (pvText[length] != '\0') ++length;
        pvText[length++] = kind == -1 ? '?' : '!';
        pvText[length] = '\0';
    }
    // Mate scores are shown nearer to zero by the shift vardle.h states.
    int displayed = score;
    if (displayed >= VARDLE_MATE_DISPLAY_FROM) displayed -= VARDLE_MATE_DISPLAY_SHIFT;
    if (displayed <= -VARDLE_MATE_DISPLAY_FROM) displayed += VARDLE_MATE_DISPLAY_SHIFT;
    if (callbacks.onPV) callbacks.onPV(pvText, displayed);
    limits.newPV(kind, displayed, pvText);
}

int CEngine::probeHostTablebase(const int* pieceCounts, const int* whiteSquares,
                                const int* blackSquares, int sideToMove, int epSquare,
                                int* result) {
    if (!callbacks.onTablebaseProbe) return 0;
    return callbacks.onTablebaseProbe(pieceCounts, whiteSquares, blackSquares, sideToMove, epSquare,
                                      result);
}

void CEngine::sendMessage(const char* text) {
    if (callbacks.onMessage) callbacks.onMessage(text);
}

void CEngine::message(const char* text) {
    sendMessage(text);
    logFormatted("%s\n", text);
}

void CEngine::messageFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(messageText, sizeof messageText, format, args);
    va_end(args);
    message(messageText);
}

void CEngine::logFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFile.writeFormattedList(format, args);
    va_end(args);
}

} // namespace vardle
