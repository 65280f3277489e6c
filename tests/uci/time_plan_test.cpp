// The adapter's own stop point on a clock: what the engine may spend of it, and what it keeps.
#include "time_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vardle::uci {
namespace {

// The plan of a go command line, with 50 ms of move overhead.
TimePlan plan(const std::string& text, bool whiteToMove = true, int lines = 1) {
    // Splits on whitespace and keeps the leading "go" as the first word, so parseGo receives the
    // command word along with its arguments.
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return planSearch(parseGo(words), whiteToMove, 50, lines);
}

TEST(TimePlan, TheStopPointSharesTheClockAndKeepsACushion) {
    struct Case {
        int64_t remainingMs, incrementMs;
        int movesToGo;
        int64_t stopMs;
        const char* why;
    };
    // Every expected value follows from the clock less the 50 ms overhead, with fractions dropped:
    // 59950 * 8 / 47 gives 10204. At 350 ms the share would be 300 * 8 / 47 + 100 = 151, but a
    // third of 300 is only 100, so the smaller figure holds.
    const Case cases[] = {
        {60000, 0, 0, 10204, "sudden death: 8 parts in 47 of the clock less the overhead"},
        {60000, 1000, 0, 11204, "the increment is added to the share"},
        {60000, 0, 1, 59950, "the last move before the control may take all but the overhead"},
        {60000, 0, 10, 19983, "ten moves to go: a third, before 8 parts in 17"},
        {350, 100, 0, 100, "a low clock: two thirds stay, the increment is what is spent"},
        {200, 100, 0, 50, "a lower one: the cushion binds before the share"},
        {40, 100, 0, 1, "a clock below the overhead still gives a stop point"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clockStopMs(c.remainingMs, c.incrementMs, c.movesToGo, 50), c.stopMs) << c.why;
}

// Played out move after move with the increment added, the clock settles near three
// increments above the overhead, never at the overhead itself.
TEST(TimePlan, AnIncrementGameKeepsAReserveOnTheClock) {
    // Starts far above the resting point, so the loop has to bring the clock down. The first stop
    // point is 2950 * 8 / 47 + 100 = 602 ms, a net loss of 502.
    int64_t clock = 3000;
    for (int move = 0; move < 200; ++move) clock += 100 - clockStopMs(clock, 100, 0, 50);
    // The clock stops falling once a third of what lies above the overhead equals the increment:
    // (350 - 50) / 3 = 100. The 5 ms either side absorbs the rounding, since 352 also yields 100.
    EXPECT_GE(clock, 50 + 3 * 100 - 5);
    EXPECT_LE(clock, 50 + 3 * 100 + 5);
}

TEST(TimePlan, GoCommandsBecomeControlsAndStopPoints) {
    const TimePlan timed = plan("go wtime 60000 btime 1000 winc 1000 binc 0", false);
    EXPECT_EQ(timed.control, TimePlan::Control::Increment);
    EXPECT_EQ(timed.seconds, 1);
    // Black's 950 ms after overhead give 950 * 8 / 47 = 161 with no increment; white's clock would
    // have given 11204.
    EXPECT_EQ(timed.stopAfterMs, 161) << "black's clock, not white's";
    EXPECT_TRUE(timed.onClock);

    const TimePlan fixed = plan("go movetime 1000");
    EXPECT_EQ(fixed.control, TimePlan::Control::Infinite);
    EXPECT_EQ(fixed.stopAfterMs, 950);

    const TimePlan mate = plan("go mate 3");
    EXPECT_EQ(mate.control, TimePlan::Control::Depth);
    // Mate in 3 is five plies: three moves by the side to move and two replies.
    EXPECT_EQ(mate.depth, 5);

    const TimePlan ponder = plan("go ponder wtime 5000 btime 5000");
    EXPECT_TRUE(ponder.waitForStop);
    // -1 means no stop point, so it must not be read as a time that has already passed.
    EXPECT_EQ(plan("go infinite").stopAfterMs, -1);
}

// Several lines on the clock: analysis that the host stops at an even share of the clock.
TEST(TimePlan, SeveralLinesOnTheClockAreAnalysedForAShareOfIt) {
    struct Case {
        const char* go;
        int lines;
        TimePlan::Control control;
        int64_t stopMs;
        const char* why;
    };
    // With several lines the share is 59950 / 40 = 1498. In the 200 ms row, 150 / 40 + 100 = 103
    // exceeds the guard's 150 / 3 = 50, so 50 is expected.
    const Case cases[] = {
        {"go wtime 60000 btime 60000", 1, TimePlan::Control::Increment, 10204,
         "one line: the engine's own time management, the host's guard behind it"},
        {"go wtime 60000 btime 60000", 3, TimePlan::Control::Infinite, 1498,
         "a fortieth of the clock less the overhead"},
        {"go wtime 60000 btime 60000 winc 1000 binc 1000", 3, TimePlan::Control::Infinite, 2498,
         "and the increment"},
        {"go wtime 60000 btime 60000 movestogo 1", 2, TimePlan::Control::Infinite, 29975,
         "before a control: half of what is left"},
        {"go wtime 200 btime 200 winc 100 binc 100", 3, TimePlan::Control::Infinite, 50,
         "never past the guard's stop point"},
        {"go wtime 60000 btime 60000 movetime 500", 3, TimePlan::Control::Infinite, 450,
         "a movetime still binds"},
        {"go depth 8 wtime 60000 btime 60000", 3, TimePlan::Control::Depth, 10204,
         "a depth is the engine's to reach"},
    };
    for (const Case& c : cases) {
        const TimePlan p = plan(c.go, true, c.lines);
        EXPECT_EQ(p.control, c.control) << c.why;
        EXPECT_EQ(p.stopAfterMs, c.stopMs) << c.why;
        // Holds for the movetime and depth rows too, because their commands also carry wtime and
        // btime.
        EXPECT_TRUE(p.onClock) << c.why;
    }
}

} // namespace
} // namespace vardle::uci
