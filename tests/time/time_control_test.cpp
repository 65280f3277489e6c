/*
 * Drives CTimeControl through its public calls and checks the fields it keeps, the moment it
 * announces a new control or a new game, and the exact order of its messages and log lines. The
 * history in nLastMovesleft and nLastMovesTC carries from call to call, so the sequence of
 * setUsed, setTime and limitsComputed within a test matters. A recording host stands in for the
 * program around it and, when told to clear the tables, resets that history as well.
 */
#include "time/time_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vardle {
namespace {

// Records what the time-control calls send, log and clear, in one stream so that the order
// between messages and log lines is visible.
class RecordingHost : public CTimeControlHost {
  public:
    explicit RecordingHost(CTimeControl& tc) : tc(tc) {}
    void sendMessage(const char* text) override { events.push_back("msg:" + std::string(text)); }
    void writeLog(const char* text) override { events.push_back("log:" + std::string(text)); }
    // The reset comes from the host, not from setTime itself. Without it the values printed after
    // a new game would still be those of the old one.
    void clearHashtable() override {
        tc.resetTimeControlHistory();
        events.push_back("clear");
    }
    std::vector<std::string> events;

  private:
    CTimeControl& tc;
};

class TimeControl : public ::testing::Test {
  protected:
    // Declared before host, which is initialised with a reference to it.
    CTimeControl tc;
    RecordingHost host{tc};

    // ComputeTimeLimits records the end of the current control; the search issue brings it.
    void limitsComputed() {
        tc.nLastMovesTC = tc.nMovesused + tc.nMovesLeft;
        tc.nLastSecondsTC = tc.nSecondsused + tc.nSecondsleft;
    }
    // Drops the earlier events first, so the answer concerns this call alone. The comparison is
    // with the message; the log line of the same text ends in a newline and does not match.
    bool newTimeControl(int moves, int seconds = 60) {
        host.events.clear();
        tc.setTime(moves, seconds, host);
        for (const std::string& e : host.events)
            if (e == "msg:***New timecontrol detected***") return true;
        return false;
    }
};

TEST_F(TimeControl, StartsAsInfiniteAnalysis) {
    EXPECT_EQ(tc.bInfinite, 1);
    EXPECT_EQ(tc.nMaxDepth, 60);
    EXPECT_EQ(tc.nMovesLeft, 0);
    EXPECT_EQ(tc.nLastMovesleft, 0);
    EXPECT_EQ(tc.nLastMovesTC, 0);
    EXPECT_EQ(tc.nMovesused, 0);
}

// With nothing used and nLastMovesTC still 0 there is no earlier control to fall behind, so no
// clear is expected. The lines show nLastMovesleft=0 although the field is 40 afterwards: they are
// written before the new count is stored.
TEST_F(TimeControl, FirstControlIsNewButNotANewGame) {
    tc.setTime(40, 600, host);
    const std::vector<std::string> expected = {
        "msg:***New timecontrol detected***",    "msg:nMovesLeft=40, nLastMovesleft=0",
        "msg:nLastMovesTC=0, nLastSecondsTC=0",  "log:***New timecontrol detected***\n",
        "log:nMovesLeft=40, nLastMovesleft=0\n", "log:nLastMovesTC=0, nLastSecondsTC=0\n",
        "log:SetTime(moves=40,seconds=600)\n",
    };
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(tc.nLastMovesleft, 40);
    EXPECT_EQ(tc.nMovesLeft, 40);
    EXPECT_EQ(tc.nSecondsleft, 600);
    EXPECT_EQ(tc.bInfinite, 0);
    EXPECT_EQ(tc.nSecondsPerMove, 0);
}

// Used and remaining moves add up to 40 at each step, so the recorded end stays at move 40 and the
// countdown is not taken for a new game.
TEST_F(TimeControl, ControlsFollowEachOtherWithinAGame) {
    // 40 moves per control: the host counts down to 1, then starts again at 40.
    for (int toGo = 40, used = 0; toGo >= 1; --toGo, ++used) {
        tc.setUsed(used, used * 10, host);
        EXPECT_EQ(newTimeControl(toGo, 600 - used * 10), toGo == 40) << toGo;
        limitsComputed();
    }
    EXPECT_EQ(tc.nLastMovesleft, 2);
    EXPECT_EQ(tc.nLastMovesTC, 40);
    // 40 moves used reaches the recorded end without falling below it: a new control, because 40 >
    // 2 + 2, but no cleared tables.
    tc.setUsed(40, 400, host);
    EXPECT_TRUE(newTimeControl(40, 600));
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "clear"), 0);
    EXPECT_EQ(tc.nUsedMovesAtBeginOfCurrentTC, 40);
    EXPECT_EQ(tc.nUsedSecondsAtBeginOfCurrentTC, 600); // 390 used + 210 left at move 39
}

TEST_F(TimeControl, ANewGameClearsTheTablesFirst) {
    tc.setUsed(30, 300, host);
    tc.setTime(10, 200, host);
    limitsComputed(); // the control ends at move 40
    // No moves used, against a recorded end at move 40, is what marks the new game.
    tc.setUsed(0, 0, host);
    host.events.clear();
    tc.setTime(40, 600, host);
    const std::vector<std::string> expected = {
        "clear",
        "msg:***New game detected***",
        "log:***New game detected***\n",
        "msg:***New timecontrol detected***",
        "msg:nMovesLeft=40, nLastMovesleft=0", // shown after the reset
        "msg:nLastMovesTC=0, nLastSecondsTC=0",
        "log:***New timecontrol detected***\n",
        "log:nMovesLeft=40, nLastMovesleft=0\n",
        "log:nLastMovesTC=0, nLastSecondsTC=0\n",
        "log:SetTime(moves=40,seconds=600)\n",
    };
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(tc.nUsedMovesAtBeginOfCurrentTC, 0);
    EXPECT_EQ(tc.nLastMovesleft, 40);
}

TEST_F(TimeControl, NewControlNeedsMoreThanTwoMovesAboveTheLastCount) {
    // The last count above 1 is remembered: 1 and 0 never replace it.
    EXPECT_TRUE(newTimeControl(3));  // 3 > 0 + 2
    EXPECT_FALSE(newTimeControl(2)); // 2 > 3 + 2 fails
    EXPECT_FALSE(newTimeControl(1));
    EXPECT_EQ(tc.nLastMovesleft, 2);
    EXPECT_FALSE(newTimeControl(4)); // 4 > 2 + 2 fails
    EXPECT_FALSE(newTimeControl(2));
    EXPECT_FALSE(newTimeControl(1));
    EXPECT_TRUE(newTimeControl(5)); // 5 > 2 + 2
    EXPECT_FALSE(newTimeControl(0));
    EXPECT_FALSE(newTimeControl(0));
    EXPECT_EQ(tc.nLastMovesleft, 5);
}

// No call here may announce a new control, since the list at the end holds the log lines of the
// whole test, one for each call. The repeated setTime calls show that a depth limit and an
// increment do not outlive the next control.
TEST_F(TimeControl, EachCallSetsItsFieldsAndLogsItsLine) {
    tc.setDepth(8, host);
    EXPECT_EQ(tc.nMaxDepth, 8);
    EXPECT_EQ(tc.nMovesLeft, 1);
    EXPECT_EQ(tc.nSecondsleft, 999999);
    EXPECT_EQ(tc.bInfinite, 0);
    tc.setTime(0, 300, host);
    EXPECT_EQ(tc.nMaxDepth, 60);

    tc.setInfinite(host);
    EXPECT_EQ(tc.bInfinite, 1);
    EXPECT_EQ(tc.nMovesLeft, 1);
    EXPECT_EQ(tc.nSecondsleft, 999999);
    tc.setBlitz(180, 2, host);
    EXPECT_EQ(tc.bInfinite, 0);
    EXPECT_EQ(tc.nMovesLeft, 0);
    EXPECT_EQ(tc.nSecondsleft, 180);
    EXPECT_EQ(tc.nSecondsPerMove, 2);
    tc.setTime(0, 300, host);
    EXPECT_EQ(tc.nSecondsPerMove, 0);

    tc.setUsed(12, 345, host);
    EXPECT_EQ(tc.nMovesused, 12);
    EXPECT_EQ(tc.nSecondsused, 345);

    const std::vector<std::string> logs = {
        "log:SetDepth(depth=8)\n",
        "log:SetTime(moves=0,seconds=300)\n",
        "log:SetInfinite\n",
        "log:SetBlitz(seconds=180,secondsPerMove=2)\n",
        "log:SetTime(moves=0,seconds=300)\n",
        "log:SetUsed(moves=12,seconds=345)\n",
    };
    EXPECT_EQ(host.events, logs);
}

// After the first call the remembered count is the largest int, so adding 2 to it would overflow;
// a wrapped sum would be negative and make the second call look new. The smallest int tries the
// other end of the range.
TEST_F(TimeControl, ExtremeMoveCountsDoNotOverflowTheTest) {
    EXPECT_TRUE(newTimeControl(2147483647));
    EXPECT_FALSE(newTimeControl(2147483647));
    EXPECT_FALSE(newTimeControl(-2147483647 - 1));
}

} // namespace
} // namespace vardle
