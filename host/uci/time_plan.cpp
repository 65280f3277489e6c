#include "time_plan.h"

#include "vardle.h"

#include <algorithm>

namespace vardle::uci {

namespace {

// The share of the clock one move may take: `Reserve` parts in (moves to go + Reserve - 1),
// so the last move before a control may take everything and a move of a long game an eighth
// or so. The engine's own long limit stays below this in normal play; the guard bites only
// where the engine's fixed floors (a third to three quarters of a second) outgrow a short
// clock.
constexpr int64_t Reserve = 8;
// Moves assumed still to come when the clock covers the rest of the game.
constexpr int SuddenDeathMoves = 40;
// The engine completes no more iterations than this, whatever depth it is given.
constexpr int MaxIterations = VARDLE_MAX_ITERATIONS;

} // namespace

int64_t clockStopMs(int64_t remainingMs, int64_t incrementMs, int movesToGo, int overheadMs) {
    const int64_t available = std::max<int64_t>(remainingMs - overheadMs, 1);
    const int64_t moves = movesToGo > 0 ? movesToGo : SuddenDeathMoves;
    const int64_t share = available * Reserve / (moves + Reserve - 1) + incrementMs;
    // Except on the last move before a control, two thirds of what is left stay as a cushion
    // against the delays of a busy machine: once the increment carries the game, the clock
    // settles near three increments above the overhead instead of running down to it.
    const int64_t cushion = movesToGo == 1 ? available : available / 3;
    return std::max<int64_t>(std::min(share, cushion), 1);
}

int64_t analysisMoveMs(int64_t remainingMs, int64_t incrementMs, int movesToGo, int overheadMs) {
    const int64_t available = std::max<int64_t>(remainingMs - overheadMs, 1);
    // One move more than are to go: the move before a control keeps half of what is left.
    const int64_t moves = movesToGo > 0 ? movesToGo + 1 : SuddenDeathMoves;
    const int64_t share = available / moves + incrementMs;
    return std::max<int64_t>(
        std::min(share, clockStopMs(remainingMs, incrementMs, movesToGo, overheadMs)), 1);
}

TimePlan planSearch(const GoCommand& go, bool whiteToMove, int overheadMs, int lines) {
    TimePlan plan;
    plan.waitForStop = go.infinite || go.ponder;
    plan.nodeLimit = go.nodes;

    const int64_t clock = whiteToMove ? go.wtime : go.btime;
    const int64_t increment = whiteToMove ? go.winc : go.binc;
    const bool hasClock = clock >= 0;
    plan.onClock = hasClock && !go.infinite;

    if (go.movetime >= 0)
        plan.stopAfterMs =
            std::max<int64_t>(go.movetime - std::min<int64_t>(overheadMs, go.movetime / 2), 1);
    if (hasClock && !go.infinite) {
        int64_t stop = clockStopMs(clock, increment, go.movestogo, overheadMs);
        plan.stopAfterMs = plan.stopAfterMs < 0 ? stop : std::min(plan.stopAfterMs, stop);
    }

    int depth = go.depth;
    // A mate in n lies within 2n - 1 plies; the engine stops by itself once it proves one.
    if (depth == 0 && go.mate > 0) depth = std::min(2 * go.mate - 1, MaxIterations);

    if (go.infinite) {
        plan.control = TimePlan::Control::Infinite;
        plan.stopAfterMs = -1;
        plan.nodeLimit = 0;
    } else if (depth > 0) {
        plan.control = TimePlan::Control::Depth;
        plan.depth = std::min(depth, MaxIterations);
    } else if (go.movetime >= 0 || go.nodes > 0 || !hasClock) {
        // The host ends these; a bare "go" is analysis until "stop".
        plan.control = TimePlan::Control::Infinite;
        if (go.movetime < 0 && go.nodes <= 0 && !hasClock) plan.waitForStop = true;
    } else {
        plan.seconds = int(std::min<int64_t>(clock / 1000, 1000000000));
        if (go.movestogo > 0) {
            plan.control = TimePlan::Control::MovesToGo;
            plan.moves = go.movestogo;
        } else {
            plan.control = TimePlan::Control::Increment;
            plan.incrementSeconds = int(std::min<int64_t>(increment / 1000, 1000000000));
        }
        // The engine counts several lines only in infinite analysis: on the clock they are
        // searched as one, which the host stops at its own share of the clock.
        if (lines > 1) {
            plan.control = TimePlan::Control::Infinite;
            plan.stopAfterMs = std::min(plan.stopAfterMs,
                                        analysisMoveMs(clock, increment, go.movestogo, overheadMs));
        }
    }
    return plan;
}

} // namespace vardle::uci
