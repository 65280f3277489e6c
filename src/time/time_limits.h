// Time limits and stop control: the deadlines of a search on the engine clock, the routines
// that compute and move them, and the four stop tests the search asks.
#pragma once

#include "time/stop_flags.h"
#include "time/time_control.h"

#include <cstdint>

namespace vardle {

// The engine clock in centiseconds: seconds since the epoch * 100 + milliseconds / 10.
int64_t getTime();

class CTimeLimits {
  public:
    CTimeLimits(CTimeControl& control, CStopFlags& flags, CTimeControlHost& host)
        : control(control), flags(flags), host(host) {}

    // Turns the time-control state into the deadlines; reports them to the host and the log.
    void ComputeTimeLimits();
    void decreaseTimeLimits(int percent, int unused);
    void adjustTimeLimits(int percent, int trend);

    void setMustStop(uint8_t stop, int32_t reason);
    bool stopAfterIteration();
    bool stopAfterFirstRootMove();
    bool stopAfterAnyRootMove();
    bool stopDuringSearch();
    // The time side of a new principal variation (after the host has been told): a new line late
    // in the search restores the long limit. pvText and displayedScore are what the host got.
    void newPV(int kind, int displayedScore, const char* pvText);
    // VardlePonderingOff.
    void ponderingOff();

    // Absolute readings of the clock (centiseconds), except LastIt, a duration.
    uint64_t TimeStart = 0;
    uint64_t TimePonderShort = 0;
    uint64_t TimeShort = 0;
    uint64_t TimeAverage = 0;
    uint64_t TimeLong = 0;
    uint64_t TimeLong2 = 0;
    uint64_t TimeLastItEnd = 0;
    uint64_t LastIt = 0;
    // The hash tables hold nothing from an earlier search: the first timed search may think
    // longer.
    uint8_t bHashEmpty = 1;
    int32_t nMaxIterations = VARDLE_MAX_ITERATIONS;
    int32_t nIterations = 0;

    // The clock the routines read; tests put an offset epoch here.
    int64_t (*clock)() = getTime;

  private:
    // The clock now, as the unsigned reading the deadlines use.
    uint64_t now() const { return uint64_t(clock()); }
    // Centiseconds from TimeStart to t; 0 for a t before it (a clock set back).
    uint64_t sinceStart(uint64_t t) const { return t > TimeStart ? t - TimeStart : 0; }
    // More than a twentieth of the average time has passed: the limits may move.
    bool pastTwentieth() const;
    bool pondering() const { return flags.bPondering.load(std::memory_order_relaxed) != 0; }
    bool rootMoveTimeUp(const char* caller);
    // A line to the host and then to the log, or the other way round.
    void sendAndLog(const char* text);
    void logAndSend(const char* text);

    CTimeControl& control;
    CStopFlags& flags;
    CTimeControlHost& host;
};

} // namespace vardle
