// The time-control state: what the host said about the clock before the next search, and the
// bookkeeping that notices a new time control and a new game.
#pragma once

#include "vardle.h"

#include <cstdint>

namespace vardle {

// What the time-control calls need from the engine that owns them.
class CTimeControlHost {
  public:
    // One line to the host's message callback only (no newline, not logged).
    virtual void sendMessage(const char* text) = 0;
    // One text to the log as it stands (the caller supplies the newline).
    virtual void writeLog(const char* text) = 0;
    // Everything VardleClearHashtable does, including resetTimeControlHistory.
    virtual void clearHashtable() = 0;

  protected:
    ~CTimeControlHost() = default;
};

class CTimeControl {
  public:
    // The time-control calls of the host; each writes its log line.
    void setTime(int moves, int seconds, CTimeControlHost& host);
    void setBlitz(int seconds, int secondsPerMove, CTimeControlHost& host);
    void setDepth(int depth, CTimeControlHost& host);
    void setInfinite(CTimeControlHost& host);
    void setUsed(int moves, int seconds, CTimeControlHost& host);
    // Forgets the time controls seen so far (the hash tables were cleared).
    void resetTimeControlHistory();

    int32_t nLastMovesleft = 0; // the last moves-to-go above 1 given to setTime
    int32_t nLastMovesTC = 0;   // used + to go when the limits were last computed
    int32_t nLastSecondsTC = 0;
    int32_t nUsedMovesAtBeginOfCurrentTC = 0;
    int32_t nUsedSecondsAtBeginOfCurrentTC = 0;
    int32_t nMovesused = 0;
    int32_t nSecondsused = 0;
    int32_t nMovesLeft = 0; // 0: all remaining moves; 1 for depth and infinite searches
    int32_t nSecondsleft = 0;
    int32_t nSecondsPerMove = 0;
    int32_t nMaxDepth = VARDLE_MAX_ITERATIONS;
    uint8_t bInfinite = 1;

    // Time limits: the adjustment counters and base durations (centiseconds) that
    // ComputeTimeLimits, decreaseTimeLimits and adjustTimeLimits keep. Those routines arrive
    // with the search.
    int32_t FH = 0;
    int32_t FL = 0;
    int32_t Extra = 0;
    uint64_t baseTimeShort = 0;
    uint64_t baseTimeAverage = 0;
    uint64_t baseTimePonderShort = 0;
};

} // namespace vardle
