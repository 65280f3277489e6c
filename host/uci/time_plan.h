// How one "go" becomes a search: the time control the engine is given (in its whole seconds),
// and the limits the host enforces itself by stopping the search.
#pragma once

#include "uci_command.h"

#include <cstdint>

namespace vardle::uci {

struct TimePlan {
    enum class Control { Infinite, Depth, MovesToGo, Increment };
    Control control = Control::Infinite;
    int depth = 0;            // Depth: iterations
    int moves = 0;            // MovesToGo: moves to the next control
    int seconds = 0;          // MovesToGo, Increment: the engine's clock
    int incrementSeconds = 0; // Increment
    bool onClock = false;     // the search runs on the engine's game clock
    // Milliseconds after the start of our clock (the go, or the ponderhit of a ponder search)
    // at which the host stops the search; -1 for none.
    int64_t stopAfterMs = -1;
    int64_t nodeLimit = 0; // 0 for none
    // Infinite and ponder searches: the bestmove waits for stop or ponderhit.
    bool waitForStop = false;
};

// With `lines` above 1 a search on the clock becomes infinite analysis that the host stops at
// analysisMoveMs: the engine searches several lines only there.
TimePlan planSearch(const GoCommand& go, bool whiteToMove, int overheadMs, int lines = 1);

// The host's stop point for a clock of `remainingMs` with `incrementMs` per move and
// `movesToGo` moves to the next control (0 for all remaining moves): never past the clock less
// the overhead, and never so much of it that the moves still to come are starved.
int64_t clockStopMs(int64_t remainingMs, int64_t incrementMs, int movesToGo, int overheadMs);

// The time a move of several lines takes on such a clock: an even share of it over the moves to
// come (one more than are to go, or forty), plus the increment, and never past clockStopMs.
int64_t analysisMoveMs(int64_t remainingMs, int64_t incrementMs, int movesToGo, int overheadMs);

} // namespace vardle::uci
