/*
 * Turns what the engine's callbacks deliver into a form the host programs can use: parsePV splits
 * a variation into moves and takes the fail-high or fail-low mark off its end, while mateInMoves
 * and scoreText interpret a displayed score.
 */
#include "engine_reports.h"

#include "vardle.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vardle::host {

namespace {

// Mate scores reach the host VARDLE_MATE_DISPLAY_SHIFT nearer to zero than the search's
// VARDLE_MATE_SCORE - plies.
constexpr int DisplayedMateLimit = VARDLE_MATE_DISPLAY_FROM - VARDLE_MATE_DISPLAY_SHIFT;

} // namespace

PVReport parsePV(const char* text, int score) {
    PVReport pv;
    pv.score = score;
    std::string all = text ? text : "";
    if (!all.empty() && (all.back() == '!' || all.back() == '?')) {
        pv.kind = all.back() == '!' ? 1 : -1;
        all.pop_back();
    }
    std::istringstream words(all);
    for (std::string move; words >> move;) pv.moves.push_back(move);
    return pv;
}

int mateInMoves(int displayedScore) {
    if (std::abs(displayedScore) < DisplayedMateLimit) return 0;
    int plies = VARDLE_MATE_SCORE - (std::abs(displayedScore) + VARDLE_MATE_DISPLAY_SHIFT);
    // Odd counts round up, since the mating side moves last: 5 plies are 3 moves, 4 plies are 2.
    int moves = (plies + 1) / 2;
    // A result of 0 would read as no mate.
    if (moves < 1) moves = 1;
    return displayedScore > 0 ? moves : -moves;
}

std::string scoreText(int displayedScore) {
    int mate = mateInMoves(displayedScore);
    if (mate > 0) return "mate " + std::to_string(mate);
    if (mate < 0) return "mated " + std::to_string(-mate);
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", displayedScore / 100.0);
    return text;
}

} // namespace vardle::host
