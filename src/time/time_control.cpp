/*
 * Keeps the clock settings for the next search and notices when a new time control or a new game
 * has begun. The four mode setters overwrite the same limit fields, so the latest call decides.
 * setTime also compares its move count with what earlier calls left behind, and its new-game test
 * reads the total last stored by setUsed, so that total has to be current beforehand.
 */
#include "time/time_control.h"

#include <cstdio>

namespace vardle {

namespace {

// Lines built here hold a few numbers at most, so they always fit.
constexpr int LineSize = 128;

} // namespace

void CTimeControl::setTime(int moves, int seconds, CTimeControlHost& host) {
    nSecondsPerMove = 0;
    bInfinite = 0;
    nSecondsleft = seconds;
    nMovesLeft = moves;
    nMaxDepth = VARDLE_MAX_ITERATIONS;

    // More moves to go than just before: the previous control has passed. If the engine's
    // move count is not where that control ended, this is another game altogether.
    if (int64_t(moves) > int64_t(nLastMovesleft) + 2) {
        // clearHashtable also runs resetTimeControlHistory, so after a new game the lines below
        // report zeros and the new baselines become 0. With the history at zero, a first call with
        // 40 moves and none used skips this branch but still counts as a new control.
        if (nMovesused != nLastMovesTC) {
            host.clearHashtable();
            host.sendMessage("***New game detected***");
            host.writeLog("***New game detected***\n");
        }
        char movesLine[LineSize];
        char controlLine[LineSize];
        std::snprintf(movesLine, sizeof movesLine, "nMovesLeft=%d, nLastMovesleft=%d", nMovesLeft,
                      nLastMovesleft);
        std::snprintf(controlLine, sizeof controlLine, "nLastMovesTC=%d, nLastSecondsTC=%d",
                      nLastMovesTC, nLastSecondsTC);
        host.sendMessage("***New timecontrol detected***");
        host.sendMessage(movesLine);
        host.sendMessage(controlLine);
        // One char more than movesLine or controlLine, leaving room for the added newline.
        char line[LineSize + 1];
        host.writeLog("***New timecontrol detected***\n");
        std::snprintf(line, sizeof line, "%s\n", movesLine);
        host.writeLog(line);
        std::snprintf(line, sizeof line, "%s\n", controlLine);
        host.writeLog(line);
        nUsedMovesAtBeginOfCurrentTC = nLastMovesTC;
        nUsedSecondsAtBeginOfCurrentTC = nLastSecondsTC;
    }
    // 1 and 0 are not remembered, so the count before a control survives its last move.
    if (moves > 1) nLastMovesleft = moves;

    char line[LineSize];
    std::snprintf(line, sizeof line, "SetTime(moves=%d,seconds=%d)\n", moves, seconds);
    host.writeLog(line);
}

void CTimeControl::setBlitz(int seconds, int secondsPerMove, CTimeControlHost& host) {
    // nLastMovesleft stays untouched, so a later setTime still compares with the previous setTime.
    nMovesLeft = 0;
    bInfinite = 0;
    nSecondsleft = seconds;
    nSecondsPerMove = secondsPerMove;
    nMaxDepth = VARDLE_MAX_ITERATIONS;
    char line[LineSize];
    std::snprintf(line, sizeof line, "SetBlitz(seconds=%d,secondsPerMove=%d)\n", seconds,
                  secondsPerMove);
    host.writeLog(line);
}

void CTimeControl::setDepth(int depth, CTimeControlHost& host) {
    nSecondsPerMove = 0;
    bInfinite = 0;
    nMaxDepth = depth;
    // One move with a huge clock leaves the depth as the intended bound.
    nMovesLeft = 1;
    nSecondsleft = 999999;
    char line[LineSize];
    std::snprintf(line, sizeof line, "SetDepth(depth=%d)\n", depth);
    host.writeLog(line);
}

void CTimeControl::setInfinite(CTimeControlHost& host) {
    nSecondsPerMove = 0;
    nMovesLeft = 1;
    nSecondsleft = 999999;
    nMaxDepth = VARDLE_MAX_ITERATIONS;
    // Stays set until another mode setter clears it.
    bInfinite = 1;
    host.writeLog("SetInfinite\n");
}

void CTimeControl::setUsed(int moves, int seconds, CTimeControlHost& host) {
    // Totals replace the old values; they are not added up.
    nMovesused = moves;
    nSecondsused = seconds;
    char line[LineSize];
    std::snprintf(line, sizeof line, "SetUsed(moves=%d,seconds=%d)\n", moves, seconds);
    host.writeLog(line);
}

// The current limits and used totals survive.
void CTimeControl::resetTimeControlHistory() {
    nLastMovesleft = 0;
    nLastMovesTC = 0;
    nLastSecondsTC = 0;
    nUsedMovesAtBeginOfCurrentTC = 0;
    nUsedSecondsAtBeginOfCurrentTC = 0;
}

} // namespace vardle
