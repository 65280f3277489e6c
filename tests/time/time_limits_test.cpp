/*
 * Checks how CTimeLimits turns a time control into deadlines, moves them during a search and
 * decides when to stop. ComputeTimeLimits sets the start and the chain from ponder short to the
 * second long limit; decreaseTimeLimits, adjustTimeLimits and newPV then shift parts of it, and
 * the stop tests compare it with the clock. Control, stop flags and host are shared with the
 * object under test, so a test sets their fields directly and reads the outcome there. Most tests
 * run on a fake clock in centiseconds, which lets them stand exactly on a limit or one tick beside
 * it.
 */
#include "time/time_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace vardle {
namespace {

// A present-day reading of the engine clock, far from 0: deadlines are unsigned.
constexpr int64_t Epoch = 170'000'000'000;
// A namespace variable, because the clock is a plain function pointer and can carry no state. It
// outlives each fixture, so the fixture's constructor sets it back.
int64_t fakeNow = Epoch;
int64_t fakeClock() {
    return fakeNow;
}

// Messages and log lines in one stream, so that their order is visible.
class RecordingHost : public CTimeControlHost {
  public:
    void sendMessage(const char* text) override { events.push_back("msg:" + std::string(text)); }
    void writeLog(const char* text) override { events.push_back("log:" + std::string(text)); }
    void clearHashtable() override {}

    // Gives the messages without their prefix, in the order sent; log lines are left out.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("msg:", 0) == 0) out.push_back(e.substr(4));
        return out;
    }
    // Needs the whole event, including the prefix and, for log lines, the closing newline.
    bool saw(const std::string& event) const {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }
    std::vector<std::string> events;
};

class TimeLimits : public ::testing::Test {
  protected:
    TimeLimits() {
        fakeNow = Epoch;
        limits.clock = fakeClock;
        // Empty tables lengthen the limits, so a test that wants this must ask for it.
        limits.bHashEmpty = 0;
    }

    // Leaves the start of the current control and the last recorded end as they were; a test that
    // depends on them sets them itself.
    void timeControl(int moves, int seconds, int movesUsed = 0, int secondsUsed = 0) {
        control.bInfinite = 0;
        control.nMovesLeft = moves;
        control.nSecondsleft = seconds;
        control.nSecondsPerMove = 0;
        control.nMovesused = movesUsed;
        control.nSecondsused = secondsUsed;
    }
    // No moves to go is what selects increment play. The used counts are not touched.
    void blitz(int seconds, int increment) {
        control.bInfinite = 0;
        control.nMovesLeft = 0;
        control.nSecondsleft = seconds;
        control.nSecondsPerMove = increment;
    }
    // The first worked example: S 13500, A 27000, L 34875, L2 90000, ponder short 12150
    // centiseconds from Epoch.
    void fortyInTwoHours() {
        // Turning the clock back makes repeated calls within one test start from the same
        // deadlines. The events of the computation are dropped, so what a test finds afterwards
        // comes from its own calls.
        fakeNow = Epoch;
        timeControl(40, 7200);
        limits.bHashEmpty = 1;
        limits.ComputeTimeLimits();
        host.events.clear();
    }
    // The first check is strict and the others allow equality: limits may coincide when a cap
    // holds them, but the earliest must still lie ahead. Through the chain this puts all five in
    // the future.
    void expectFutureAndOrdered() const {
        EXPECT_GT(limits.TimePonderShort, uint64_t(fakeNow));
        EXPECT_LE(limits.TimePonderShort, limits.TimeShort);
        EXPECT_LE(limits.TimeShort, limits.TimeAverage);
        EXPECT_LE(limits.TimeAverage, limits.TimeLong);
        EXPECT_LE(limits.TimeLong, limits.TimeLong2);
    }

    CTimeControl control;
    CStopFlags flags;
    RecordingHost host;
    // Comes last because it is built from references to the three members above it.
    CTimeLimits limits{control, flags, host};
};

// Both worked examples run on the real clock: everything reported is relative to the start.
TEST_F(TimeLimits, FortyMovesInTwoHoursWithEmptyTables) {
    limits.clock = getTime;
    timeControl(40, 7200);
    limits.bHashEmpty = 1;
    limits.ComputeTimeLimits();

    // Order and wording are both fixed here. The opening banner is logged before it is sent and
    // the closing one likewise, while most pairs between them go the other way, and the two forms
    // of the rest-time line spell "time control" differently.
    const std::vector<std::string> expected = {
        "log:************** ComputeTimeLimits **************\n",
        "msg:************** ComputeTimeLimits **************",
        "msg:Current timecontrol 40 moves in 120 minutes",
        "log:Current timecontrol 40 moves in 120 minutes\n",
        "msg:Engine has to play 40 moves in 120:00 minutes till next time control",
        "log:Engine has to play 40 moves in 120:00 minutes till next timecontrol\n",
        "log:nMovesleft=40, nSecondsleft=7200\n",
        "log:nMovesInCurrentTimeControl=40, nSecondsInCurrentTimeControl=7200\n",
        "log:nMovesused=0, nSecondsused=0\n",
        "log:nMovesBeforeTimecontrol=40\n",
        "log:nUsedMovesAtBeginOfCurrentTC=0\n",
        "log:nUsedSecondsAtBeginOfCurrentTC=0\n",
        "msg:180 seconds per move(timecontrol)",
        "log:180 seconds per move(timecontrol)\n",
        "msg:180 seconds per move(resttime)",
        "log:180 seconds per move(resttime)\n",
        "msg:TimeRatio=100%, MoveRatio=100%",
        "log:TimeRatio=100%, MoveRatio=100%\n",
        "msg:Min=1:30,Default=3:00,Max=15:00",
        "log:Min=1:30,Default=3:00,Max=15:00\n",
        "log:Increasing timelimits, because hashtables are empty\n",
        "msg:Increasing timelimits, because hashtables are empty",
        "msg:Time limits  S=2:15, A=4:30, L=5:48, L2=15:00",
        "log:Time limits  S=2:15, A=4:30, L=5:48, L2=15:00\n",
        "log:***********************************************\n",
        "msg:***********************************************",
    };
    EXPECT_EQ(host.events, expected);

    const uint64_t start = limits.TimeStart;
    // The first iteration is therefore measured from the start of the search.
    EXPECT_EQ(limits.TimeLastItEnd, start);
    EXPECT_EQ(limits.TimeShort - start, 13500u);
    EXPECT_EQ(limits.TimeAverage - start, 27000u);
    EXPECT_EQ(limits.TimeLong - start, 34875u);
    EXPECT_EQ(limits.TimeLong2 - start, 90000u);
    EXPECT_EQ(limits.TimePonderShort - start, 12150u); // 2:01
    EXPECT_EQ(control.baseTimeShort, 13500u);
    EXPECT_EQ(control.baseTimeAverage, 27000u);
    EXPECT_EQ(control.baseTimePonderShort, 12150u);
    EXPECT_EQ(control.nLastMovesTC, 40);
    EXPECT_EQ(control.nLastSecondsTC, 7200);
}

// The default of 10 s gives 5 s as the short limit and 50 s as the second long one. The recorded
// end and the three counters get nonzero values beforehand, so that a field left alone can be told
// from one set to 0: the end at 7 must survive, the counters must not.
TEST_F(TimeLimits, FiveMinutesPlusFiveSecondsWithUsedTables) {
    limits.clock = getTime;
    blitz(300, 5);
    control.nMovesused = 12;
    control.nSecondsused = 90;
    control.nLastMovesTC = 7;
    control.FH = 3;
    control.FL = 2;
    control.Extra = 1;
    limits.ComputeTimeLimits();

    // Increment play writes none of the lines of a moves-to-go control (no TimeRatio).
    const std::vector<std::string> expected = {
        "log:************** ComputeTimeLimits **************\n",
        "msg:************** ComputeTimeLimits **************",
        "msg:Current timecontrol all moves in 5:00 minutes, 5 seconds increment",
        "log:Current timecontrol all moves in 5:00 minutes, 5 seconds increment\n",
        "msg:Min=0:05,Default=0:10,Max=0:50",
        "log:Min=0:05,Default=0:10,Max=0:50\n",
        "msg:Time limits  S=0:05, A=0:10, L=0:15, L2=0:50",
        "log:Time limits  S=0:05, A=0:10, L=0:15, L2=0:50\n",
        "log:***********************************************\n",
        "msg:***********************************************",
    };
    EXPECT_EQ(host.events, expected);

    const uint64_t start = limits.TimeStart;
    EXPECT_EQ(limits.TimeShort - start, 500u);
    EXPECT_EQ(limits.TimeAverage - start, 1000u);
    EXPECT_EQ(limits.TimeLong - start, 1500u);
    EXPECT_EQ(limits.TimeLong2 - start, 5000u);
    EXPECT_EQ(limits.TimePonderShort - start, 450u);
    EXPECT_EQ(control.nLastMovesTC, 7);
    EXPECT_EQ(control.FH, 0);
    EXPECT_EQ(control.FL, 0);
    EXPECT_EQ(control.Extra, 0);
}

TEST_F(TimeLimits, MovesAndSecondsOfTheCurrentControl) {
    struct Case {
        int movesLeft, secondsLeft, movesUsed, secondsUsed, movesAtBegin, secondsAtBegin;
        const char* control;
        int lastMovesTC, lastSecondsTC; // -1: not recorded
    };
    // The length of the control is what is left plus what is used, less what was used when it
    // began. In the third case that is 35 + 45 - 40 = 40 moves and 3300 + 2700 - 2400 = 3600 s.
    // The recorded end is counted from the start of the game instead, 35 + 45 = 80 moves and 3300
    // + 2700 = 6000 s.
    const Case cases[] = {
        // One move to go, 100 s over 10 moves (q = 3): 20 s is not short, 12 s is.
        {1, 20, 10, 100, 0, 0, "Current timecontrol 11 moves in 2 minutes", 11, 120},
        {1, 12, 10, 100, 0, 0, "Current timecontrol 1 moves in 0 minutes", -1, -1},
        // Second control of 40 moves, begun at 40 moves and 2400 s.
        {35, 3300, 45, 2700, 40, 2400, "Current timecontrol 40 moves in 60 minutes", 80, 6000},
        // The control began later than the moves counted now: nothing is subtracted.
        {40, 3600, 0, 0, 40, 2400, "Current timecontrol 40 moves in 60 minutes", 40, 3600},
    };
    for (const Case& c : cases) {
        timeControl(c.movesLeft, c.secondsLeft, c.movesUsed, c.secondsUsed);
        control.nUsedMovesAtBeginOfCurrentTC = c.movesAtBegin;
        control.nUsedSecondsAtBeginOfCurrentTC = c.secondsAtBegin;
        // A value the computation would not record, so an end that was skipped shows up as -1.
        control.nLastMovesTC = -1;
        control.nLastSecondsTC = -1;
        host.events.clear();
        limits.ComputeTimeLimits();
        ASSERT_GE(host.messages().size(), 2u);
        // Entry 0 is the banner; the control is the second message.
        EXPECT_EQ(host.messages()[1], c.control) << c.movesLeft << " " << c.secondsLeft;
        EXPECT_EQ(control.nLastMovesTC, c.lastMovesTC) << c.control;
        EXPECT_EQ(control.nLastSecondsTC, c.lastSecondsTC) << c.control;
        expectFutureAndOrdered();
    }
}

// 30 s over 40 moves are 3000 / 40 = 75 cs per move. The log lines carry this figure from before
// the raise, and the message after it speaks of a full second. Their German text means "crash
// prevented".
TEST_F(TimeLimits, UnderOneSecondPerMoveIsRaisedWithItsLogLines) {
    timeControl(40, 30);
    limits.ComputeTimeLimits();
    EXPECT_TRUE(host.saw("log:Absturz verhindert : timeRestTC=75\n"));
    EXPECT_TRUE(host.saw("log:Absturz verhindert : timeNormalTC=75\n"));
    EXPECT_TRUE(host.saw("msg:1 seconds per move(timecontrol)"));
    expectFutureAndOrdered();
}

TEST_F(TimeLimits, ReserveCapsTheLimits) {
    struct Case {
        int moves, seconds;
        const char* limitsLine;
    };
    // With 5 s for one move the cap is 4 s, which holds the average and both long limits together.
    // In the second case the cap is 1 s; the short limit prints as 0:00 because it is below a
    // second, not because it has passed.
    const Case cases[] = {
        // The last move before the control keeps one second of what is left.
        {1, 5, "Time limits  S=0:02, A=0:04, L=0:04, L2=0:04"},
        // A reserve already spent still leaves one second.
        {40, 10, "Time limits  S=0:00, A=0:01, L=0:01, L2=0:01"},
    };
    for (const Case& c : cases) {
        timeControl(c.moves, c.seconds);
        // Without this a line from the previous case could satisfy the check.
        host.events.clear();
        limits.ComputeTimeLimits();
        EXPECT_TRUE(host.saw(std::string("msg:") + c.limitsLine)) << c.limitsLine;
        expectFutureAndOrdered();
    }
}

// Negative seconds are read as none left; numbers beyond any game are pulled into range. Every
// deadline stays in the future and the chain stays ordered.
TEST_F(TimeLimits, BadTimeControlsStillGiveFutureDeadlines) {
    struct Case {
        int movesLeft, secondsLeft, increment, movesUsed, secondsUsed, secondsAtBegin;
    };
    // Among these, -40 moves used with 40 left add up to no moves at all, and the INT_MAX entries
    // overflow an int as soon as they are added or turned into centiseconds.
    const Case cases[] = {
        {40, -100, 0, 0, 0, 0},
        {1, -5, 0, 0, 0, 0},
        {0, -300, -5, 0, 0, 0},
        {0, 300, -400, 0, 0, 0},
        {40, 600, 0, 10, -1000, 0},
        {40, 600, 0, -40, 0, 0}, // would divide by a zero M
        {40, INT_MAX, 0, 0, 0, 0},
        {0, INT_MAX, INT_MAX, 0, 0, 0},
        {INT_MAX, 600, 0, INT_MAX, INT_MAX, 0},
        {INT_MIN, 600, 0, 0, 0, 0},
        {40, 600, 0, 10, 100, 5000}, // the control began after more seconds than now used
    };
    for (const Case& c : cases) {
        timeControl(c.movesLeft, c.secondsLeft, c.movesUsed, c.secondsUsed);
        control.nSecondsPerMove = c.increment;
        // Puts the beginning of the control halfway through the moves used, so that there is
        // something to subtract; for zero or negative counts it stays at 0.
        control.nUsedMovesAtBeginOfCurrentTC = c.movesUsed > 0 ? c.movesUsed / 2 : 0;
        control.nUsedSecondsAtBeginOfCurrentTC = c.secondsAtBegin;
        limits.ComputeTimeLimits();
        SCOPED_TRACE(testing::Message() << c.movesLeft << " " << c.secondsLeft << " " << c.increment
                                        << " " << c.movesUsed << " " << c.secondsUsed);
        expectFutureAndOrdered();
        // Even the worst input leaves half a second before the long limit.
        EXPECT_GE(limits.TimeLong - limits.TimeStart, 50u);
    }
}

// Only the start and the end of the last iteration move; the old deadlines stay in the object.
// Whoever compares with them must therefore look at bInfinite first, as later tests confirm.
TEST_F(TimeLimits, InfiniteAnalysisHasNoDeadlinesAndSaysNothing) {
    fortyInTwoHours();
    const uint64_t average = limits.TimeAverage;
    control.bInfinite = 1;
    fakeNow += 500;
    limits.ComputeTimeLimits();
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(limits.TimeStart, uint64_t(Epoch + 500));
    EXPECT_EQ(limits.TimeLastItEnd, uint64_t(Epoch + 500));
    EXPECT_EQ(limits.TimeAverage, average);
}

// Three things each keep the limits where they are: an elapsed time not beyond 27000 / 20 = 1350
// cs, a percentage above 100, and infinite analysis. Once 80 percent is accepted, 13500 becomes
// 10800, 27000 becomes 21600 and the ponder limit goes from 12150 to 9720.
TEST_F(TimeLimits, DecreaseShortensShortAndAverageOnly) {
    fortyInTwoHours();
    const uint64_t shortBefore = limits.TimeShort;
    // Within the first twentieth of the average time (1350 cs) nothing moves.
    fakeNow += 1350;
    limits.decreaseTimeLimits(80, 0);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(limits.TimeShort, shortBefore);

    fakeNow += 1;
    limits.decreaseTimeLimits(101, 0);
    control.bInfinite = 1;
    limits.decreaseTimeLimits(80, 0);
    control.bInfinite = 0;
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(limits.TimeShort, shortBefore);

    limits.decreaseTimeLimits(80, 0);
    EXPECT_EQ(limits.TimeShort - limits.TimeStart, 10800u);
    EXPECT_EQ(limits.TimeAverage - limits.TimeStart, 21600u);
    EXPECT_EQ(limits.TimePonderShort - limits.TimeStart, 9720u);
    EXPECT_EQ(limits.TimeLong - limits.TimeStart, 34875u);
    EXPECT_EQ(limits.TimeLong2 - limits.TimeStart, 90000u);
    const std::vector<std::string> expected = {
        "msg:Decreasing time limits(80) : S=1:48; A=3:36; L=5:48",
        "log:Decreasing time limits(80) : S=1:48; A=3:36; L=5:48\n",
    };
    EXPECT_EQ(host.events, expected);
}

// Negative trends feed FL and positive ones FH, and an opposite trend first eats into the other
// counter: -4 then 1 leaves FL at 2. A single call adds at most 4, as -9 and 9 show, and a counter
// stops at 10, where three times -4 would make 12. The factor follows from the counters.
TEST_F(TimeLimits, AdjustCountersFollowTheTrends) {
    struct Case {
        std::vector<int> trends;
        int FL, FH, Extra, factor;
    };
    const Case cases[] = {
        {{-2, -2}, 4, 0, 0, 280},   {{1, 1, -1}, 2, 0, 0, 180},    {{1, 1, -2}, 4, 0, 0, 280},
        {{1, 1, -3}, 6, 0, 0, 400}, {{1, 1, -4}, 6, 0, 0, 400},    {{1, -3}, 3, 0, 0, 230},
        {{-9}, 4, 0, 0, 280},       {{-4, -4, -4}, 10, 0, 0, 600}, {{-4, 1}, 2, 0, 0, 180},
        {{-2, 1}, 1, 0, 0, 140},    {{-1, 1}, 0, 0, 0, 100},       {{-2, 2}, 0, 1, 0, 120},
        {{-4, 2}, 1, 0, 0, 140},    {{-2, 3}, 0, 2, 0, 150},       {{-4, 3}, 0, 0, 0, 100},
        {{-2, 4}, 0, 2, 0, 150},    {{3}, 0, 3, 0, 180},           {{1, 4}, 0, 4, 0, 220},
        {{9}, 0, 4, 0, 220},        {{3, 3, 3, 3}, 0, 10, 0, 460}, {{0, 0}, 0, 0, 2, 160},
        {{0, 1}, 0, 1, 1, 120},
    };
    for (const Case& c : cases) {
        // Computing the limits again sets the three counters back to 0, so no case inherits from
        // the one before.
        fortyInTwoHours();
        // Must exceed a twentieth of the average for every call in the list, not just the first.
        // The average can grow up to the long limit, and 34875 / 20 is 1743, so 2000 is enough
        // throughout.
        fakeNow += 2000;
        for (int trend : c.trends) limits.adjustTimeLimits(130, trend);
        std::string trace;
        for (int trend : c.trends) trace += std::to_string(trend) + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(control.FL, c.FL);
        EXPECT_EQ(control.FH, c.FH);
        EXPECT_EQ(control.Extra, c.Extra);
        const std::vector<std::string> msgs = host.messages();
        // Each accepted call sends two messages, first the counters and then the factor. A smaller
        // number would mean that a call had been refused.
        ASSERT_EQ(msgs.size(), 2 * c.trends.size());
        EXPECT_EQ(msgs[msgs.size() - 2], "FL=" + std::to_string(c.FL) +
                                             ", FH=" + std::to_string(c.FH) +
                                             ", Extra=" + std::to_string(c.Extra));
        // Searching from position 0 makes this a prefix test; the times that follow the factor are
        // left to the next test.
        EXPECT_EQ(msgs.back().rfind("Adjusting time limits(" + std::to_string(c.factor) + ")", 0),
                  0u)
            << msgs.back();
    }
}

// The percentage merely enables the adjustment: both 150 here and 130 in the table above give a
// factor of 180 when FL is 2. Refused calls must not count either, hence the check that FL is
// still 0.
TEST_F(TimeLimits, AdjustRescalesFromTheBasesUnderTheLongLimit) {
    fortyInTwoHours();
    fakeNow += 1350;
    limits.adjustTimeLimits(150, -2); // too early
    fakeNow += 1;
    limits.adjustTimeLimits(99, -2); // not enabled
    control.bInfinite = 1;
    limits.adjustTimeLimits(150, -2);
    control.bInfinite = 0;
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(control.FL, 0);

    // 180 percent: the average would pass the long limit and is held there.
    limits.adjustTimeLimits(150, -2);
    // 13500 * 1.8 = 24300. The average would be 48600 and is cut to the long limit of 34875.
    EXPECT_EQ(limits.TimeShort - limits.TimeStart, 24300u);
    EXPECT_EQ(limits.TimeAverage - limits.TimeStart, 34875u);
    EXPECT_EQ(limits.TimePonderShort - limits.TimeStart, 21870u);
    EXPECT_EQ(limits.TimeLong - limits.TimeStart, 34875u);
    EXPECT_EQ(limits.TimeLong2 - limits.TimeStart, 90000u);
    const std::vector<std::string> expected = {
        "msg:FL=2, FH=0, Extra=0",
        "log:FL=2, FH=0, Extra=0\n",
        "msg:Adjusting time limits(180) : S=4:03; A=5:48; L=5:48",
        "log:Adjusting time limits(180) : S=4:03; A=5:48; L=5:48\n",
    };
    EXPECT_EQ(host.events, expected);

    // Back to a rise: scaled from the bases again, not from the moved limits. The twentieth is
    // now one of the moved average.
    host.events.clear();
    // The division gives 1743, and elapsed time must be greater, so the call is refused here and
    // accepted one tick later.
    fakeNow = Epoch + 34875 / 20;
    limits.adjustTimeLimits(130, 2);
    EXPECT_TRUE(host.events.empty());
    fakeNow += 1;
    limits.adjustTimeLimits(130, 2);
    // The trend of 2 takes FL from 2 to 0 and FH to 1, a factor of 120. From the base that is
    // 13500 * 1.2 = 16200; scaling the moved limit of 24300 would have given 29160.
    EXPECT_EQ(limits.TimeShort - limits.TimeStart, 16200u);
    EXPECT_EQ(limits.TimeAverage - limits.TimeStart, 32400u);
    EXPECT_EQ(limits.TimePonderShort - limits.TimeStart, 14580u);
}

TEST_F(TimeLimits, SetMustStopRecordsAndLogs) {
    struct Case {
        uint8_t stop;
        int32_t reason;
        const char* log;
    };
    // A reason without a name is logged as three question marks. They are escaped because two of
    // them before a closing bracket form a trigraph in older C++ standards.
    const Case cases[] = {
        {0, NONE, "log:setMustStop(0,NONE)\n"},
        {1, STOP_ANALYZE, "log:setMustStop(1,STOP_ANALYZE)\n"},
        {1, TIMER, "log:setMustStop(1,TIMER)\n"},
        {1, 7, "log:setMustStop(1,\?\?\?)\n"},
    };
    for (const Case& c : cases) {
        host.events.clear();
        // Set before each case to show that the call clears it, even when the stop value is 0.
        flags.bWouldHaveStoppedIfNotPondering = 1;
        limits.setMustStop(c.stop, c.reason);
        EXPECT_EQ(host.events, std::vector<std::string>{c.log});
        EXPECT_EQ(flags.bMustStop.load(), c.stop);
        EXPECT_EQ(flags.nStopReason.load(), c.reason);
        EXPECT_EQ(flags.bWouldHaveStoppedIfNotPondering.load(), 0);
    }
}

// The flag is looked at before infinite analysis and before any deadline, and the reason given by
// the host is not replaced by TIMER.
TEST_F(TimeLimits, AHostStopAnswersEveryTest) {
    fortyInTwoHours();
    control.bInfinite = 1;
    limits.setMustStop(1, STOP_ANALYZE);
    EXPECT_TRUE(limits.stopAfterIteration());
    EXPECT_TRUE(limits.stopAfterFirstRootMove());
    EXPECT_TRUE(limits.stopAfterAnyRootMove());
    EXPECT_TRUE(limits.stopDuringSearch());
    EXPECT_EQ(flags.nStopReason.load(), STOP_ANALYZE);
}

// Each call of stopAfterIteration counts one pass, so the 60th answers true. The limit is reported
// through the return value alone: mustStop stays false and nothing is logged, so a caller cannot
// rely on the flag to learn that the search is over.
TEST_F(TimeLimits, IterationLimitEndsEvenInfiniteAnalysis) {
    fortyInTwoHours();
    control.bInfinite = 1;
    limits.ComputeTimeLimits();
    limits.nMaxIterations = 60;
    // Far past every deadline of the earlier timed search: infinite analysis ignores them.
    for (int i = 1; i < 60; ++i) {
        fakeNow += 100000;
        flags.bCanStopSearch = 1;
        ASSERT_FALSE(limits.stopAfterIteration()) << i;
        ASSERT_FALSE(limits.stopAfterFirstRootMove());
        ASSERT_FALSE(limits.stopAfterAnyRootMove());
        ASSERT_FALSE(limits.stopDuringSearch());
    }
    EXPECT_TRUE(limits.stopAfterIteration());
    EXPECT_EQ(limits.nIterations, 60);
    EXPECT_FALSE(flags.mustStop());
    EXPECT_TRUE(host.events.empty());

    // A depth limit in a timed search: the third pass is the last.
    fortyInTwoHours();
    limits.nIterations = 0;
    limits.nMaxIterations = 3;
    EXPECT_FALSE(limits.stopAfterIteration());
    EXPECT_FALSE(limits.stopAfterIteration());
    EXPECT_TRUE(limits.stopAfterIteration());
    EXPECT_FALSE(flags.mustStop());
}

// The iteration began at the start of the search, so LastIt is 20000 and the sum 40000. No
// permission to stop is needed for this rule; it grants bCanStopSearch itself.
TEST_F(TimeLimits, AfterAnIterationTheNextMustFitBeforeTheLongLimit) {
    fortyInTwoHours();
    fakeNow += 20000; // 20000 + an iteration as long again passes 34875
    EXPECT_TRUE(limits.stopAfterIteration());
    const std::vector<std::string> expected = {
        "log:stopAfterIteration() sets bCanStopSearch and bWouldHaveStoppedIfNotPondering1!\n",
        "log:stopAfterIteration() calls setMustStop!\n",
        "log:Time(" + std::to_string(Epoch + 20000) + ") + LastIt(20000) >= TimeLong(" +
            std::to_string(Epoch + 34875) + ")\n",
        "log:setMustStop(1,TIMER)\n",
    };
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(flags.bCanStopSearch, 1);
    EXPECT_EQ(flags.nStopReason.load(), TIMER);
    EXPECT_EQ(limits.LastIt, 20000u);
    EXPECT_EQ(limits.TimeLastItEnd, uint64_t(Epoch + 20000));
}

TEST_F(TimeLimits, ShortLimitStopsOnlyOnceTheSearchMayStop) {
    fortyInTwoHours();
    // LastIt is 14000, and 28000 is still below 34875, so the rule for the long limit does not
    // interfere.
    fakeNow += 14000; // past the short limit; the next iteration would still fit
    flags.bCanStopSearch = 0;
    EXPECT_FALSE(limits.stopAfterIteration());
    EXPECT_TRUE(host.events.empty());

    // A second call soon after the first makes the last iteration tiny, which leaves the short
    // limit as the cause of the stop.
    fakeNow += 10; // LastIt 10
    flags.bCanStopSearch = 1;
    EXPECT_TRUE(limits.stopAfterIteration());
    const std::vector<std::string> expected = {
        "log:stopAfterIteration() sets bWouldHaveStoppedIfNotPondering2!\n",
        "log:stopAfterIteration() calls setMustStop!\n",
        "log:Time(" + std::to_string(Epoch + 14010) + ") >= TimeShort(" +
            std::to_string(Epoch + 13500) + ")\n",
        "log:setMustStop(1,TIMER)\n",
    };
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(flags.nStopReason.load(), TIMER);
}

// The average limit counts only when bCanStopSearch is set, the long limit regardless, and both
// include the exact tick. The two methods are held to the same table and differ in the name they
// log.
TEST_F(TimeLimits, RootMoveTests) {
    struct Case {
        int64_t elapsed;
        uint8_t canStop;
        bool stops;
        const char* limitLine; // the second log line when it stops
    };
    const Case cases[] = {
        {26999, 1, false, ""},
        {27000, 1, true, "TimeAverage"},
        {34874, 0, false, ""},
        // Exactly at the long limit it stops, but the log names the average limit.
        {34875, 0, true, "TimeAverage"},
        {34876, 0, true, "TimeLong"},
    };
    for (const bool first : {true, false}) {
        for (const Case& c : cases) {
            fortyInTwoHours();
            // A stop left from the previous case would answer this one whatever the clock says.
            flags.bMustStop = 0;
            fakeNow = Epoch + c.elapsed;
            flags.bCanStopSearch = c.canStop;
            const bool stopped =
                first ? limits.stopAfterFirstRootMove() : limits.stopAfterAnyRootMove();
            SCOPED_TRACE(testing::Message() << first << " " << c.elapsed);
            EXPECT_EQ(stopped, c.stops);
            EXPECT_EQ(flags.mustStop(), c.stops);
            if (!c.stops) {
                EXPECT_TRUE(host.events.empty());
                continue;
            }
            const std::string limit = std::string(c.limitLine) == "TimeLong"
                                          ? "TimeLong(" + std::to_string(Epoch + 34875)
                                          : "TimeAverage(" + std::to_string(Epoch + 27000);
            const std::vector<std::string> expected = {
                std::string("log:") +
                    (first ? "stopAfterFirstRootMove()" : "stopAfterAnyRootMove()") +
                    " calls setMustStop!\n",
                "log:Time(" + std::to_string(fakeNow) + ") >= " + limit + ")\n",
                "log:setMustStop(1,TIMER)\n",
            };
            EXPECT_EQ(host.events, expected);
        }
    }
}

// Both conditions are tried separately: at the long limit with two passes done, and with three
// passes one tick before it. The search goes on each time, silently.
TEST_F(TimeLimits, InsideTheTreeOnlyTheLongLimitStopsAfterThreePasses) {
    fortyInTwoHours();
    fakeNow = Epoch + 34875;
    limits.nIterations = 2;
    EXPECT_FALSE(limits.stopDuringSearch());
    limits.nIterations = 3;
    fakeNow = Epoch + 34874;
    EXPECT_FALSE(limits.stopDuringSearch());
    EXPECT_TRUE(host.events.empty());

    fakeNow = Epoch + 34875;
    EXPECT_TRUE(limits.stopDuringSearch());
    const std::string time = std::to_string(Epoch + 34875);
    const std::vector<std::string> expected = {
        "log:stopDuringSearch() calls setMustStop!\n",
        "log:Time(" + time + ") >= TimeLong(" + time + ")\n",
        "log:setMustStop(1,TIMER)\n",
    };
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(flags.nStopReason.load(), TIMER);
}

// While pondering, a deadline that has passed is noted in bWouldHaveStoppedIfNotPondering instead
// of stopping the search. ponderingOff then turns the note into a real stop with the reason TIMER.
TEST_F(TimeLimits, PonderSearchRunsOnUntilPonderingOff) {
    fortyInTwoHours();
    flags.bPondering = 1;
    // Enough passes that stopDuringSearch is held back by pondering and not by its own minimum.
    limits.nIterations = 3;
    fakeNow = Epoch + 40000; // past every deadline
    EXPECT_FALSE(limits.stopAfterIteration());
    EXPECT_FALSE(limits.stopAfterFirstRootMove());
    EXPECT_FALSE(limits.stopAfterAnyRootMove());
    EXPECT_FALSE(limits.stopDuringSearch());
    EXPECT_FALSE(flags.mustStop());
    EXPECT_EQ(flags.bWouldHaveStoppedIfNotPondering.load(), 1);
    EXPECT_EQ(flags.bCanStopSearch, 1);

    host.events.clear();
    limits.ponderingOff();
    EXPECT_TRUE(flags.mustStop());
    EXPECT_EQ(flags.nStopReason.load(), TIMER);
    EXPECT_EQ(flags.bPondering.load(), 0);
    const std::vector<std::string> expected = {
        "log:PonderingOff() stops because of bWouldHaveStoppedIfNotPondering!\n",
        "log:setMustStop(1,TIMER)\n",
    };
    EXPECT_EQ(host.events, expected);
}

// With 1000 cs elapsed no rule would have stopped the search, so there is no note for ponderingOff
// to act on and it simply clears bPondering.
TEST_F(TimeLimits, PonderingOffBeforeAnyDeadlineTurnsIntoANormalSearch) {
    fortyInTwoHours();
    flags.bPondering = 1;
    limits.nIterations = 3;
    fakeNow = Epoch + 1000;
    EXPECT_FALSE(limits.stopAfterIteration());
    limits.ponderingOff();
    EXPECT_FALSE(flags.mustStop());
    EXPECT_EQ(flags.bPondering.load(), 0);
    EXPECT_TRUE(host.events.empty());

    // The deadlines computed when the ponder search started still hold.
    fakeNow = Epoch + 34875;
    EXPECT_TRUE(limits.stopDuringSearch());
    EXPECT_EQ(flags.nStopReason.load(), TIMER);
}

// The elapsed share of the average is cut to a whole percent and must exceed 5, 15 or 30 for the
// kinds -1, 1 and 0. At 1620 cs it is exactly 6, at 1619 still 5. The long limit then moves to the
// second long limit.
TEST_F(TimeLimits, LateNewLineRestoresTheLongLimitOnce) {
    struct Case {
        int kind;
        int64_t elapsed;      // the average time is 27000
        const char* adjusted; // "" when the long limit stays
    };
    const Case cases[] = {
        {-1, 1620, "New PV at 0:16, %=6 (Long time adjusted)"}, {-1, 1619, ""}, // 5 percent
        {1, 4320, "New PV at 0:43, %=16 (Long time adjusted)"}, {1, 4319, ""},
        {0, 8370, "New PV at 1:23, %=31 (Long time adjusted)"}, {0, 8369, ""},
    };
    for (const Case& c : cases) {
        fortyInTwoHours();
        fakeNow = Epoch + c.elapsed;
        limits.newPV(c.kind, 12, "e2e4");
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.elapsed);
        if (*c.adjusted == '\0') {
            EXPECT_TRUE(host.events.empty());
            EXPECT_EQ(limits.TimeLong - Epoch, 34875u);
            continue;
        }
        const std::vector<std::string> expected = {
            std::string("log:") + c.adjusted + "\n",
            std::string("msg:") + c.adjusted,
        };
        EXPECT_EQ(host.events, expected);
        EXPECT_EQ(limits.TimeLong, limits.TimeLong2);

        // A second late line finds the limit extended already.
        host.events.clear();
        // Late enough to pass the 15 percent for kind 1 in all three cases, so the silence comes
        // from the limit already being extended.
        fakeNow += 5000;
        limits.newPV(1, 12, "e2e4");
        EXPECT_TRUE(host.events.empty());
        EXPECT_EQ(limits.TimeLong, limits.TimeLong2);
    }
}

// The percentage divides by the time from the start to the average limit. Here that span is zero,
// so newPV has to leave before the division.
TEST_F(TimeLimits, NewPVInInfiniteAnalysisMeasuresNothing) {
    // The deadlines left by a timed search have their average exactly at the new start.
    fortyInTwoHours();
    control.bInfinite = 1;
    fakeNow = Epoch + 27000;
    limits.ComputeTimeLimits();
    ASSERT_EQ(limits.TimeAverage, limits.TimeStart);
    fakeNow += 100000;
    limits.newPV(-1, 0, "e2e4");
    EXPECT_TRUE(host.events.empty());
    EXPECT_NE(limits.TimeLong, limits.TimeLong2);

    // Never-computed deadlines in a fresh object.
    CTimeLimits fresh{control, flags, host};
    fresh.clock = fakeClock;
    // Makes the two long limits differ, so that an extension already made is not the reason for
    // the silence.
    fresh.TimeLong = 1;
    fresh.newPV(0, 0, "e2e4");
    control.bInfinite = 0;
    fresh.newPV(0, 0, "e2e4");
    EXPECT_TRUE(host.events.empty());
}

// Ply is the number of finished passes plus one, so five passes print 6. The line goes to the log
// and not to the messages.
TEST_F(TimeLimits, PlyLineFromTheSixthPassOn) {
    fortyInTwoHours();
    fakeNow = Epoch + 1234; // 0:12, too early for the long limit
    limits.nIterations = 4;
    limits.newPV(0, -35, "e2e4 e7e5");
    EXPECT_TRUE(host.events.empty());
    limits.nIterations = 5;
    limits.newPV(0, -35, "e2e4 e7e5");
    EXPECT_EQ(host.events,
              std::vector<std::string>{"log:Ply=6, Time=0:12, Score=-35, PV=e2e4 e7e5\n"});

    // A principal variation too long for the line is cut, and the line still ends.
    host.events.clear();
    // Long enough to overrun the line buffer. The newline must survive the cut, or the next log
    // line would run on from this one.
    const std::string longPV(2000, 'x');
    limits.newPV(0, 0, longPV.c_str());
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].back(), '\n');
}

// Bracketed by readings of the same wall clock: std::time may read a coarser clock that lags
// behind it by a tick, and a reading just past a second's turn then fails against it.
TEST(EngineClock, CentisecondsSinceTheEpoch) {
    // Divides whole milliseconds by 10, rounding down to the unit of getTime. Taking one reading
    // before and one after makes the comparison exact, with no tolerance needed.
    auto centiseconds = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 10;
    };
    const int64_t before = centiseconds();
    const int64_t now = getTime();
    const int64_t after = centiseconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

} // namespace
} // namespace vardle
