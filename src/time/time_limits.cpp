#include "time/time_limits.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vardle {

namespace {

// Lines built here hold a few numbers at most, so they always fit.
constexpr int LineSize = 128;

// Host numbers beyond any real game are pulled into range before any arithmetic, so no sum or
// product below can overflow. Negative seconds count as none left: the floors then still put
// every deadline in the future. Negative moves used count as none played, which keeps the move
// count of the current control positive.
constexpr int32_t MaxSeconds = 10'000'000; // about 115 days
constexpr int32_t MaxMoves = 100'000;

// Factors in percent of the base durations after repeated drops (FL) and rises (FH) of the
// root score; entry 0 is never read.
//                                       0    1    2    3    4    5    6    7    8    9   10
constexpr std::array<int32_t, 11> FLFactor = {100, 140, 180, 230, 280, 350,
                                              400, 450, 500, 550, 600};
constexpr std::array<int32_t, 11> FHFactor = {100, 120, 150, 180, 220, 260,
                                              300, 340, 380, 420, 460};

// A duration in centiseconds as minutes and seconds, rounded down.
int minutesOf(uint64_t d) {
    return int(d / 6000);
}
int secondsOf(uint64_t d) {
    return int(d / 100 % 60);
}

} // namespace

void CTimeLimits::sendAndLog(const char* text) {
    host.sendMessage(text);
    char line[LineSize + 2];
    std::snprintf(line, sizeof line, "%s\n", text);
    host.writeLog(line);
}

void CTimeLimits::logAndSend(const char* text) {
    char line[LineSize + 2];
    std::snprintf(line, sizeof line, "%s\n", text);
    host.writeLog(line);
    host.sendMessage(text);
}

bool CTimeLimits::pastTwentieth() const {
    return sinceStart(now()) > sinceStart(TimeAverage) / 20;
}

void CTimeLimits::ComputeTimeLimits() {
    const uint64_t start = now();
    TimeStart = start;
    TimeLastItEnd = start;
    if (control.bInfinite) return;

    logAndSend("************** ComputeTimeLimits **************");

    const int32_t movesLeft = std::clamp(control.nMovesLeft, -MaxMoves, MaxMoves);
    const int32_t movesUsed = std::clamp(control.nMovesused, 0, MaxMoves);
    const int32_t movesAtBegin = std::clamp(control.nUsedMovesAtBeginOfCurrentTC, 0, 2 * MaxMoves);
    const int32_t secondsLeft = std::clamp(control.nSecondsleft, 0, MaxSeconds);
    const int32_t secondsUsed = std::clamp(control.nSecondsused, 0, MaxSeconds);
    const int32_t secondsAtBegin =
        std::clamp(control.nUsedSecondsAtBeginOfCurrentTC, 0, 2 * MaxSeconds);
    const int32_t increment = std::clamp(control.nSecondsPerMove, 0, MaxSeconds);
    char line[LineSize];

    // With hardly any time used per move, a last move before the control is played on what is
    // left rather than on the average of the whole control.
    int32_t q = 0;
    if (movesUsed > 0) q = secondsUsed < movesUsed ? secondsLeft : secondsUsed / (3 * movesUsed);

    int32_t M;
    int32_t S;
    if (movesLeft == 1 && secondsLeft < q + 10) {
        M = 1;
        S = secondsLeft;
    } else if (movesLeft > 0) {
        M = movesLeft + movesUsed;
        S = secondsUsed + secondsLeft;
        control.nLastMovesTC = M;
        control.nLastSecondsTC = S;
        if (M > movesAtBegin) {
            M -= movesAtBegin;
            S -= secondsAtBegin;
        }
    } else {
        M = 0;
        S = secondsLeft;
    }

    if (M > 0) {
        std::snprintf(line, sizeof line, "Current timecontrol %d moves in %d minutes", M,
                      (S + 5) / 60);
        sendAndLog(line);
        std::snprintf(line, sizeof line,
                      "Engine has to play %d moves in %d:%02d minutes till next time control",
                      movesLeft, secondsLeft / 60, secondsLeft % 60);
        host.sendMessage(line);
        std::snprintf(line, sizeof line,
                      "Engine has to play %d moves in %d:%02d minutes till next timecontrol\n",
                      movesLeft, secondsLeft / 60, secondsLeft % 60);
        host.writeLog(line);
    } else {
        std::snprintf(line, sizeof line,
                      "Current timecontrol all moves in %d:%02d minutes, %d seconds increment",
                      S / 60, S % 60, increment);
        sendAndLog(line);
    }

    const int64_t R = int64_t(secondsLeft) * 100;
    const int64_t I = int64_t(increment) * 100;
    const int32_t movesBeforeTimecontrol = movesLeft > 0 ? movesLeft : 40;

    uint64_t A;
    uint64_t L;
    uint64_t Sh; // the short time
    int64_t tn;  // the normal time per move
    if (movesLeft > 0) {
        int64_t tr = R / movesLeft;
        if (tr < 100) {
            std::snprintf(line, sizeof line, "Absturz verhindert : timeRestTC=%d\n", int(tr));
            host.writeLog(line);
            tr = 100;
        }
        tn = M > 0 ? int64_t(S * 100 / M) : tr;
        if (tn < 100) {
            std::snprintf(line, sizeof line, "Absturz verhindert : timeNormalTC=%d\n", int(tn));
            host.writeLog(line);
            tn = 100;
        }

        std::snprintf(line, sizeof line, "nMovesleft=%d, nSecondsleft=%d\n", movesLeft,
                      secondsLeft);
        host.writeLog(line);
        std::snprintf(line, sizeof line,
                      "nMovesInCurrentTimeControl=%d, nSecondsInCurrentTimeControl=%d\n", M, S);
        host.writeLog(line);
        std::snprintf(line, sizeof line, "nMovesused=%d, nSecondsused=%d\n", movesUsed,
                      secondsUsed);
        host.writeLog(line);
        std::snprintf(line, sizeof line, "nMovesBeforeTimecontrol=%d\n", movesBeforeTimecontrol);
        host.writeLog(line);
        std::snprintf(line, sizeof line, "nUsedMovesAtBeginOfCurrentTC=%d\n", movesAtBegin);
        host.writeLog(line);
        std::snprintf(line, sizeof line, "nUsedSecondsAtBeginOfCurrentTC=%d\n", secondsAtBegin);
        host.writeLog(line);

        std::snprintf(line, sizeof line, "%d seconds per move(timecontrol)", int(tn / 100));
        sendAndLog(line);
        std::snprintf(line, sizeof line, "%d seconds per move(resttime)", int(tr / 100));
        sendAndLog(line);

        // More time left per move than the control's average: spend some of it now.
        const int32_t timeRatio = int32_t(tr * 100 / tn);
        const int32_t moveRatio = M > 0 ? movesLeft * 100 / M : 100;
        std::snprintf(line, sizeof line, "TimeRatio=%d%%, MoveRatio=%d%%", timeRatio, moveRatio);
        sendAndLog(line);

        int32_t F;
        if (moveRatio < 15 && timeRatio > 120)
            F = 120;
        else if (timeRatio < 60)
            F = 50;
        else if (timeRatio < 80)
            F = 65;
        else if (timeRatio < 100)
            F = 80;
        else if (timeRatio < 120)
            F = 100;
        else if (timeRatio < 150)
            F = 120;
        else
            F = 140;

        A = uint64_t(tn) * uint64_t(F) / 100;
        L = 5 * A;
        Sh = A / 2;
    } else {
        A = uint64_t(20 * I + R) / uint64_t(movesBeforeTimecontrol);
        L = 5 * A;
        Sh = A / 2;
        tn = int64_t(Sh);
    }

    std::snprintf(line, sizeof line, "Min=%d:%02d,Default=%d:%02d,Max=%d:%02d", minutesOf(Sh),
                  secondsOf(Sh), minutesOf(A), secondsOf(A), minutesOf(L), secondsOf(L));
    sendAndLog(line);

    // Nothing to start from in the tables: the first search may think longer.
    if (bHashEmpty) {
        A += Sh;
        Sh += Sh / 2;
        logAndSend("Increasing timelimits, because hashtables are empty");
    }

    A = std::max<uint64_t>(A, 50);
    L = std::max<uint64_t>(L, 75);
    Sh = std::max<uint64_t>(Sh, 30);

    TimeLong = start + L;
    TimeAverage = start + A;
    TimeShort = start + Sh;
    TimePonderShort = start + Sh * 90 / 100;

    // Hold back a third of the normal time for every further move before the control; a reserve
    // already spent still leaves a second.
    const int64_t now64 = int64_t(start);
    int64_t X = now64 + R - (int64_t(movesBeforeTimecontrol - 1) * tn) / 3;
    if (X <= now64) X = now64 + 100;
    if (movesBeforeTimecontrol == 1) X = std::max(X - 100, now64 + 100);

    TimeLong = std::min(TimeLong, uint64_t(X));
    TimeAverage = std::min(TimeAverage, TimeLong);
    TimeShort = std::min(TimeShort, TimeAverage);
    TimePonderShort = std::min(TimePonderShort, TimeShort);

    // The full long limit is kept for a new principal variation late in the search.
    TimeLong2 = TimeLong;
    TimeLong = TimeAverage + (TimeLong - TimeAverage) / 8;

    control.baseTimeShort = TimeShort - start;
    control.baseTimeAverage = TimeAverage - start;
    control.baseTimePonderShort = TimePonderShort - start;
    control.FH = 0;
    control.FL = 0;
    control.Extra = 0;

    const uint64_t s = TimeShort - start;
    const uint64_t a = TimeAverage - start;
    const uint64_t l = TimeLong - start;
    const uint64_t l2 = TimeLong2 - start;
    std::snprintf(line, sizeof line, "Time limits  S=%d:%02d, A=%d:%02d, L=%d:%02d, L2=%d:%02d",
                  minutesOf(s), secondsOf(s), minutesOf(a), secondsOf(a), minutesOf(l),
                  secondsOf(l), minutesOf(l2), secondsOf(l2));
    sendAndLog(line);
    logAndSend("***********************************************");
}

void CTimeLimits::decreaseTimeLimits(int percent, int /*unused*/) {
    if (control.bInfinite || percent > 100) return;
    // Too early to judge the search.
    if (!pastTwentieth()) return;

    const uint64_t p = uint64_t(std::max(percent, 0));
    TimeAverage = TimeStart + sinceStart(TimeAverage) * p / 100;
    TimeShort = TimeStart + sinceStart(TimeShort) * p / 100;
    TimePonderShort = TimeStart + sinceStart(TimePonderShort) * p / 100;

    const uint64_t s = sinceStart(TimeShort);
    const uint64_t a = sinceStart(TimeAverage);
    const uint64_t l = sinceStart(TimeLong);
    char line[LineSize];
    std::snprintf(line, sizeof line, "Decreasing time limits(%d) : S=%d:%02d; A=%d:%02d; L=%d:%02d",
                  percent, minutesOf(s), secondsOf(s), minutesOf(a), secondsOf(a), minutesOf(l),
                  secondsOf(l));
    sendAndLog(line);
}

void CTimeLimits::adjustTimeLimits(int percent, int trend) {
    if (control.bInfinite || percent < 100) return;
    if (!pastTwentieth()) return;

    int32_t& FL = control.FL;
    int32_t& FH = control.FH;
    // A fall after at least two rises weighs more: the score is swinging.
    const bool swinging = FH >= 2;
    const int t = std::clamp(trend, -4, 4);
    switch (t) {
    case 0:
        ++control.Extra;
        break;
    case -1:
        FL += swinging ? 2 : 1;
        FH = 0;
        break;
    case -2:
        FL += swinging ? 4 : 2;
        FH = 0;
        break;
    case -3:
        FL += swinging ? 6 : 3;
        FH = 0;
        break;
    case -4:
        FL += swinging ? 6 : 4;
        FH = 0;
        break;
    case 1:
        if (FL == 0)
            FH += 1;
        else
            FL -= FL < 3 ? 1 : 2;
        break;
    case 2:
        if (FL == 0)
            FH += 2;
        else if (FL < 3) {
            FL = 0;
            FH = 1;
        } else
            FL -= 3;
        break;
    case 3:
    case 4:
        if (FL == 0)
            FH = t == 4 ? 4 : FH + 3;
        else {
            FH = FL < 3 ? 2 : 0;
            FL = 0;
        }
        break;
    }
    FL = std::clamp(FL, 0, 10);
    FH = std::clamp(FH, 0, 10);

    uint64_t f;
    if (FL > 0)
        f = uint64_t(FLFactor[size_t(FL)]);
    else if (FH > 0)
        f = uint64_t(FHFactor[size_t(FH)]);
    else
        f = 100 + 30 * uint64_t(std::max(control.Extra, 0));

    char line[LineSize];
    std::snprintf(line, sizeof line, "FL=%d, FH=%d, Extra=%d", FL, FH, control.Extra);
    sendAndLog(line);

    TimeShort = TimeStart + control.baseTimeShort * f / 100;
    TimeAverage = TimeStart + control.baseTimeAverage * f / 100;
    TimePonderShort = TimeStart + control.baseTimePonderShort * f / 100;
    TimeAverage = std::min(TimeAverage, TimeLong);
    TimeShort = std::min(TimeShort, TimeAverage);
    TimePonderShort = std::min(TimePonderShort, TimeAverage);

    const uint64_t s = sinceStart(TimeShort);
    const uint64_t a = sinceStart(TimeAverage);
    const uint64_t l = sinceStart(TimeLong);
    std::snprintf(line, sizeof line, "Adjusting time limits(%d) : S=%d:%02d; A=%d:%02d; L=%d:%02d",
                  int(f), minutesOf(s), secondsOf(s), minutesOf(a), secondsOf(a), minutesOf(l),
                  secondsOf(l));
    sendAndLog(line);
}

} // namespace vardle
