/*
 * Decides when a running search has to end on time, and logs why. The search asks after each
 * iteration, after root moves and from inside the tree; each test compares the clock with limits
 * such as TimeShort, TimeAverage and TimeLong and ends in setMustStop(). While pondering, a limit
 * that has passed is at most recorded in bWouldHaveStoppedIfNotPondering, and ponderingOff() later
 * turns that record into a stop. bCanStopSearch, set between iterations, lets the root-move test
 * stop earlier, and newPV() may raise TimeLong.
 */
#include "time/time_limits.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cstdio>

namespace vardle {

namespace {

constexpr int LineSize = 128;
// A Ply= line carries the whole principal variation text.
constexpr int PVLineSize = 640;

const char* reasonName(int32_t reason) {
    switch (reason) {
    case NONE:
        return "NONE";
    case STOP_ANALYZE:
        return "STOP_ANALYZE";
    case TIMER:
        return "TIMER";
    default:
        return "???";
    }
}

// Durations are in hundredths of a second: 7550 gives 1 minute here and 15 seconds in secondsOf(),
// shown as 1:15.
int minutesOf(uint64_t d) {
    return int(d / 6000);
}
int secondsOf(uint64_t d) {
    return int(d / 100 % 60);
}

} // namespace

// Wall-clock time in hundredths of a second: 12345 ms becomes 12 * 100 + 345 / 10 = 1234. The
// system clock can be set back while a search runs, so callers must not assume that it only grows.
int64_t getTime() {
    using namespace std::chrono;
    const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return ms / 1000 * 100 + ms % 1000 / 10;
}

// Clears the recorded ponder stop along with setting the new state, so a later ponderingOff() does
// not stop again for a limit already dealt with.
void CTimeLimits::setMustStop(uint8_t stop, int32_t reason) {
    char line[LineSize];
    std::snprintf(line, sizeof line, "setMustStop(%d,%s)\n", int(stop), reasonName(reason));
    host.writeLog(line);
    flags.bWouldHaveStoppedIfNotPondering.store(0, std::memory_order_relaxed);
    flags.nStopReason.store(reason, std::memory_order_relaxed);
    flags.bMustStop.store(stop, std::memory_order_relaxed);
}

bool CTimeLimits::stopAfterIteration() {
    if (flags.mustStop()) return true;
    // Counted and tested before bInfinite, so the iteration cap also ends an infinite analysis.
    if (++nIterations >= nMaxIterations) return true;

    const uint64_t t = now();
    // The times are unsigned: without the test, a clock that went backwards would wrap to a huge
    // duration and trip the long limit below.
    LastIt = t > TimeLastItEnd ? t - TimeLastItEnd : 0;
    TimeLastItEnd = t;
    if (control.bInfinite) return false;

    char line[LineSize];
    // Another iteration as long as the last one would end past the long limit.
    if (t + LastIt >= TimeLong) {
        flags.bWouldHaveStoppedIfNotPondering.store(1, std::memory_order_relaxed);
        // Stays set while pondering goes on, so that rootMoveTimeUp() may then stop at TimeAverage
        // instead of waiting for TimeLong. With t = 1000, LastIt = 400 and TimeLong = 1300 the sum
        // 1400 is past the limit.
        flags.bCanStopSearch = 1;
        host.writeLog(
            "stopAfterIteration() sets bCanStopSearch and bWouldHaveStoppedIfNotPondering1!\n");
        if (!pondering()) {
            host.writeLog("stopAfterIteration() calls setMustStop!\n");
            std::snprintf(line, sizeof line,
                          "Time(%" PRId64 ") + LastIt(%" PRId64 ") >= TimeLong(%" PRId64 ")\n",
                          int64_t(t), int64_t(LastIt), int64_t(TimeLong));
            host.writeLog(line);
            setMustStop(1, TIMER);
            return true;
        }
    }
    // Also reached in the same call when the block above has just set the flag during pondering.
    if (flags.bCanStopSearch) {
        if (t >= TimePonderShort) {
            host.writeLog("stopAfterIteration() sets bWouldHaveStoppedIfNotPondering2!\n");
            flags.bWouldHaveStoppedIfNotPondering.store(1, std::memory_order_relaxed);
        }
        if (t >= TimeShort && !pondering()) {
            host.writeLog("stopAfterIteration() calls setMustStop!\n");
            std::snprintf(line, sizeof line, "Time(%" PRId64 ") >= TimeShort(%" PRId64 ")\n",
                          int64_t(t), int64_t(TimeShort));
            host.writeLog(line);
            setMustStop(1, TIMER);
            return true;
        }
    }
    return false;
}

// The shared test behind both root-move checks; caller only names the check in the log. TimeLong
// always counts, TimeAverage only once stopAfterIteration() has set bCanStopSearch.
bool CTimeLimits::rootMoveTimeUp(const char* caller) {
    if (flags.mustStop()) return true;
    if (control.bInfinite) return false;

    const uint64_t t = now();
    if (!(t >= TimeLong || (t >= TimeAverage && flags.bCanStopSearch))) return false;
    // Recorded before the pondering test, since ponderingOff() relies on it to stop at once.
    flags.bWouldHaveStoppedIfNotPondering.store(1, std::memory_order_relaxed);
    if (pondering()) return false;

    char line[LineSize];
    std::snprintf(line, sizeof line, "%s calls setMustStop!\n", caller);
    host.writeLog(line);
    if (t > TimeLong)
        std::snprintf(line, sizeof line, "Time(%" PRId64 ") >= TimeLong(%" PRId64 ")\n", int64_t(t),
                      int64_t(TimeLong));
    else
        std::snprintf(line, sizeof line, "Time(%" PRId64 ") >= TimeAverage(%" PRId64 ")\n",
                      int64_t(t), int64_t(TimeAverage));
    host.writeLog(line);
    setMustStop(1, TIMER);
    return true;
}

bool CTimeLimits::stopAfterFirstRootMove() {
    return rootMoveTimeUp("stopAfterFirstRootMove()");
}

bool CTimeLimits::stopAfterAnyRootMove() {
    return rootMoveTimeUp("stopAfterAnyRootMove()");
}

bool CTimeLimits::stopDuringSearch() {
    if (flags.mustStop()) return true;
    // Unlike the root-move test, this one records nothing while pondering.
    if (pondering() || control.bInfinite) return false;

    const uint64_t t = now();
    // The first three iteration passes are never cut short by time.
    if (t < TimeLong || nIterations <= 2) return false;
    flags.bWouldHaveStoppedIfNotPondering.store(1, std::memory_order_relaxed);
    host.writeLog("stopDuringSearch() calls setMustStop!\n");
    char line[LineSize];
    std::snprintf(line, sizeof line, "Time(%" PRId64 ") >= TimeLong(%" PRId64 ")\n", int64_t(t),
                  int64_t(TimeLong));
    host.writeLog(line);
    setMustStop(1, TIMER);
    return true;
}

// Earlier lines need a smaller share of the average time to win the extension when kind is -1
// (over 5%) than when it is 1 (over 15%) or 0 (over 30%). With an average of 2000 and 400 elapsed,
// pct is 20: kinds -1 and 1 extend, kind 0 does not.
void CTimeLimits::newPV(int kind, int displayedScore, const char* pvText) {
    const uint64_t elapsed = sinceStart(now());
    const int minutes = minutesOf(elapsed);
    const int seconds = secondsOf(elapsed);

    // A new line after some of the average time has gone is worth the full long limit, once per
    // search. Infinite analysis has no limits to measure against.
    const uint64_t average = sinceStart(TimeAverage);
    // Once TimeLong equals TimeLong2 the extension is spent; average > 0 guards the division
    // below.
    if (TimeLong != TimeLong2 && !control.bInfinite && average > 0) {
        const int pct = int(std::min<uint64_t>(elapsed * 100 / average, INT_MAX));
        if ((kind == -1 && pct > 5) || (kind == 1 && pct > 15) || (kind == 0 && pct > 30)) {
            TimeLong = TimeLong2;
            char line[LineSize];
            std::snprintf(line, sizeof line, "New PV at %d:%02d, %%=%d (Long time adjusted)",
                          minutes, seconds, pct);
            logAndSend(line);
        }
    }

    if (nIterations > 4) {
        char line[PVLineSize];
        const int n =
            std::snprintf(line, sizeof line, "Ply=%d, Time=%d:%02d, Score=%d, PV=%s\n",
                          nIterations + 1, minutes, seconds, displayedScore, pvText ? pvText : "");
        // A cut line still ends the log line.
        if (n >= int(sizeof line)) line[sizeof line - 2] = '\n';
        host.writeLog(line);
    }
}

// Pondering is switched off before the record is read, so the time tests apply again even when
// nothing was recorded.
void CTimeLimits::ponderingOff() {
    flags.bPondering.store(0, std::memory_order_relaxed);
    if (flags.bWouldHaveStoppedIfNotPondering.load(std::memory_order_relaxed)) {
        host.writeLog("PonderingOff() stops because of bWouldHaveStoppedIfNotPondering!\n");
        setMustStop(1, TIMER);
    }
}

} // namespace vardle
