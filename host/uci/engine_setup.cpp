/*
 * Prepares the engine library for one search from what the GUI has sent. readPosition replays the
 * game on a ChessPosition and leaves a start FEN and lower-case moves, which prepareEngine later
 * replays into the library before it sets the time control. planGo turns a go command into a
 * TimePlan and, below full strength, swaps in a level's lines and budget. bookMove can answer
 * before any of that, and bestmoveLine words the final reply.
 */
#include "engine_setup.h"

#include "uci_command.h"
#include "vardle.h"

#include <algorithm>
#include <cctype>

namespace vardle::uci {

namespace {

// The engine's board holds at most sixteen men a side.
constexpr int MaxMenPerSide = 16;
constexpr size_t EchoLimit = 80;

// Counts upper-case letters as White and lower-case as Black. Only the text before the first space
// is read, since the side to move and castling letters after it would be counted as men.
bool fitsEngineBoard(const host::ChessPosition& position) {
    const std::string fen = position.fen();
    int white = 0, black = 0;
    for (char c : fen.substr(0, fen.find(' '))) {
        white += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
        black += std::islower(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    return white <= MaxMenPerSide && black <= MaxMenPerSide;
}

} // namespace

std::string greetingLine() {
    return std::string(VardleGetVersion()) + " by " + VardleGetAuthor();
}

std::string echo(const std::string& text) {
    std::string shown = text.substr(0, EchoLimit);
    for (char& c : shown)
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    return text.size() > EchoLimit ? shown + "..." : shown;
}

std::vector<std::string> readPosition(const std::vector<std::string>& words, std::string& startFEN,
                                      std::vector<std::string>& moves,
                                      host::ChessPosition& current) {
    const PositionCommand command = parsePosition(words);
    if (!command.valid) return {"info string position needs startpos or fen; position unchanged"};
    host::ChessPosition start;
    if (!command.startpos && !start.setFEN(command.fen))
        return {"info string invalid FEN, position unchanged: " + echo(command.fen)};
    // Both refusals come before startFEN, moves or current is written, which is what keeps the old
    // game intact.
    if (!fitsEngineBoard(start))
        return {"info string more than 16 men a side, position unchanged: " + echo(command.fen)};
    // Empty stands for the normal start, and prepareEngine tests for exactly that.
    startFEN = command.startpos ? "" : start.fen();
    current = start;
    moves.clear();
    // On an illegal move the legal ones before it stay in both moves and current, so the two still
    // describe the same position.
    for (const std::string& move : command.moves) {
        if (!current.play(move))
            return {"info string illegal move " + echo(move) +
                    ", the moves from here on are ignored"};
        std::string lower = move;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        moves.push_back(lower);
    }
    return {};
}

std::optional<COpeningBook::Choice> bookMove(COpeningBook& book, const UciOptions& options,
                                             const TimePlan& plan,
                                             const host::ChessPosition& position) {
    if (!options.ownBook || plan.waitForStop) return std::nullopt;
    return book.choose(position, options.bookBestMove);
}

GoSearch planGo(const GoCommand& command, const UciOptions& options, bool whiteToMove) {
    const StrengthSetting level =
        strengthForElo(options.limitStrength ? options.elo : skillToElo(options.skillLevel));
    GoSearch search;
    // A limited level is timed as a single line even when MultiPV asks for more. search.lines
    // keeps the MultiPV count unless weakenPlan accepts the plan.
    search.plan = planSearch(command, whiteToMove, options.moveOverheadMs,
                             level.limited ? 1 : options.multiPV);
    search.lines = options.multiPV;
    if (weakenPlan(search.plan, level)) {
        search.lines = level.lines;
        search.strength = level;
    }
    return search;
}

void prepareEngine(const std::string& startFEN, const std::vector<std::string>& moves,
                   int movesUsed, int64_t clockMs, const TimePlan& plan) {
    if (startFEN.empty())
        VardleSetStartPosition();
    else
        VardleSetPosition(startFEN.c_str());
    // The moves only make sense on the board set just above, so the order matters.
    for (const std::string& move : moves) VardleEnterMove(move.c_str());
    // Whole seconds, rounded down: 1999 ms becomes 1. The cap keeps the value within an int.
    VardleSetUsed(movesUsed, int(std::min<int64_t>(clockMs / 1000, 1000000000)));
    switch (plan.control) {
    case TimePlan::Control::Infinite:
        VardleSetInfinite();
        break;
    case TimePlan::Control::Depth:
        VardleSetDepth(plan.depth);
        break;
    case TimePlan::Control::MovesToGo:
        VardleSetTime(plan.moves, plan.seconds);
        break;
    case TimePlan::Control::Increment:
        VardleSetBlitz(plan.seconds, plan.incrementSeconds);
        break;
    }
}

std::string bestmoveLine(const host::ChessPosition& position, const std::string& best,
                         const std::string& ponder) {
    std::string answer = "bestmove " + best;
    host::ChessPosition after = position;
    // Played on a copy, because the ponder move has to be legal after best, not in the position
    // itself.
    if (!ponder.empty() && after.play(best)) {
        const std::vector<std::string> replies = after.legalMoves();
        if (std::find(replies.begin(), replies.end(), ponder) != replies.end())
            answer += " ponder " + ponder;
    }
    return answer;
}

} // namespace vardle::uci
