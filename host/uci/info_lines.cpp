#include "info_lines.h"

#include "gaviota_tables.h"

#include <algorithm>
#include <cctype>

namespace vardle::uci {

namespace {

// The search hash's fill (hashfull) is not among them: no report of the library carries it.
std::string statistics(const host::SearchProgress& progress, int64_t elapsedMs) {
    const int64_t nps = elapsedMs > 0 ? progress.nodes * 1000 / elapsedMs : 0;
    std::string text = " nodes " + std::to_string(progress.nodes) + " nps " + std::to_string(nps) +
                       " time " + std::to_string(elapsedMs);
    if (host::gaviotaMen() > 0) text += " tbhits " + std::to_string(progress.tbHits);
    return text;
}

} // namespace

std::string uciMove(std::string move) {
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : move) c = char(std::tolower(static_cast<unsigned char>(c)));
    return move;
}

std::string scoreField(int displayedScore) {
    // Zero from mateInMoves marks an ordinary score, so "mate 0" is never written.
    const int mate = host::mateInMoves(displayedScore);
    return mate != 0 ? "mate " + std::to_string(mate) : "cp " + std::to_string(displayedScore);
}

std::string pvInfo(const host::SearchProgress& progress, const host::PVReport& pv,
                   int64_t elapsedMs) {
    // Built by appending: gcc 12 warns falsely (-Wrestrict) on " " + std::string here.
    std::string line = depthInfo(progress);
    line += " multipv ";
    // The engine's line index counts from 0, UCI's multipv from 1.
    line += std::to_string(progress.line + 1);
    line += " score ";
    line += scoreField(pv.score);
    if (pv.kind == 1) line += " lowerbound";
    if (pv.kind == -1) line += " upperbound";
    line += statistics(progress, elapsedMs);
    // The moves go last because a UCI reader takes the words after "pv" as moves.
    if (!pv.moves.empty()) {
        line += " pv";
        for (const std::string& move : pv.moves) {
            line += ' ';
            line += uciMove(move);
        }
    }
    return line;
}

// The engine's selective depth counts the quiescence search only; a GUI expects it at least
// as deep as the iteration.
std::string depthInfo(const host::SearchProgress& progress) {
    return "info depth " + std::to_string(progress.depth) + " seldepth " +
           std::to_string(std::max(progress.selectiveDepth, progress.depth));
}

std::string nodesInfo(const host::SearchProgress& progress, int64_t elapsedMs) {
    return "info" + statistics(progress, elapsedMs);
}

std::string finalInfo(const host::SearchProgress& progress, int64_t elapsedMs) {
    return depthInfo(progress) + statistics(progress, elapsedMs);
}

std::string currentMoveInfo(const host::SearchProgress& progress) {
    return "info depth " + std::to_string(progress.depth) + " currmove " +
           uciMove(progress.currentMove) + " currmovenumber " +
           std::to_string(progress.currentMoveNumber);
}

} // namespace vardle::uci
