// VardleAnalyse end to end on the engine object: the search with its time limits, stopped by
// the host from another thread, pondering, the iteration limit and the reports.
#include "api/engine.h"

#include "board/global_tables.h"
#include "eval/kpk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vardle {
namespace {

// What the callbacks received; the search thread writes, the test thread reads.
struct Reports {
    std::mutex mutex;
    std::vector<std::string> pvs;
    std::vector<int> depths;
    std::vector<std::string> messages;
} reports;

void onNodes(int64_t) {}
void onDepth(int depth, int) {
    std::lock_guard<std::mutex> lock(reports.mutex);
    reports.depths.push_back(depth);
}
void onCurrentMove(const char*, int, int) {}
void onPV(const char* pv, int) {
    std::lock_guard<std::mutex> lock(reports.mutex);
    reports.pvs.emplace_back(pv);
}
void onMessage(const char* text) {
    std::lock_guard<std::mutex> lock(reports.mutex);
    reports.messages.emplace_back(text);
}

const HostCallbacks Callbacks = {nullptr, onNodes,   onDepth, onCurrentMove,
                                 onPV,    onMessage, nullptr};

constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// A hang guard, not a measurement: every wait below normally ends at once.
constexpr auto Guard = std::chrono::seconds(60);

class Analyse : public ::testing::Test {
  protected:
    void SetUp() override {
        initGlobalTables();
        buildKpkTable();
        {
            std::lock_guard<std::mutex> lock(reports.mutex);
            reports.pvs.clear();
            reports.depths.clear();
            reports.messages.clear();
        }
        engine = std::make_unique<CEngine>();
        engine->initialise(4 * 1024, &Callbacks, "", 0, 0, 1);
    }
    std::future<void> start(int ponder, int lines = 1) {
        return std::async(std::launch::async,
                          [this, ponder, lines] { engine->analyse(ponder, lines); });
    }
    template <class Condition> bool waitFor(Condition condition) {
        auto until = std::chrono::steady_clock::now() + Guard;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    size_t pvCount() {
        std::lock_guard<std::mutex> lock(reports.mutex);
        return reports.pvs.size();
    }

    std::unique_ptr<CEngine> engine;
};

TEST_F(Analyse, StopFromAnotherThreadEndsInfiniteAnalysis) {
    engine->setPosition(Kiwipete);
    engine->setInfinite();
    auto search = start(0);
    ASSERT_TRUE(waitFor([&] { return pvCount() >= 3; }));
    EXPECT_EQ(search.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    engine->limits.setMustStop(1, STOP_ANALYZE); // what VardleStopAnalyse does
    ASSERT_EQ(search.wait_for(Guard), std::future_status::ready);
    EXPECT_EQ(engine->nStopReason.load(), STOP_ANALYZE);
    // A stop request made while no search runs is cleared by the next search.
    engine->setDepth(2);
    engine->analyse(0, 1);
    EXPECT_EQ(engine->nStopReason.load(), NONE);
}

TEST_F(Analyse, PonderingOutlivesItsLimitsUntilPonderingOff) {
    engine->setPosition(Kiwipete);
    engine->setTime(1, 1); // one move in one second
    auto search = start(1);
    // Past its long limit a ponder search notes that it would have stopped, and goes on.
    ASSERT_TRUE(waitFor([&] { return engine->bWouldHaveStoppedIfNotPondering.load() != 0; }));
    EXPECT_EQ(search.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    engine->limits.ponderingOff(); // what VardlePonderingOff does
    ASSERT_EQ(search.wait_for(Guard), std::future_status::ready);
    EXPECT_EQ(engine->nStopReason.load(), TIMER);
}

TEST_F(Analyse, PonderingOffBeforeTheLimitsLetsTheSearchRunOn) {
    engine->setPosition(Kiwipete);
    engine->setTime(1, 3);
    auto search = start(1);
    ASSERT_TRUE(waitFor([&] { return pvCount() >= 1; }));
    engine->limits.ponderingOff();
    EXPECT_EQ(engine->bPondering.load(), 0);
    // Now a normal timed search: it ends by its own time management.
    ASSERT_EQ(search.wait_for(Guard), std::future_status::ready);
    EXPECT_EQ(engine->nStopReason.load(), TIMER);
}

TEST_F(Analyse, DepthLimitEndsTheSearchAfterThatIteration) {
    engine->setPosition(Kiwipete);
    engine->setDepth(4);
    engine->analyse(0, 1);
    int deepest = 0;
    for (int d : reports.depths) deepest = std::max(deepest, d);
    EXPECT_EQ(deepest, 4);
    ASSERT_FALSE(reports.pvs.empty());
    EXPECT_EQ(reports.pvs.back().back(), ' '); // the last report is a full line
}

TEST_F(Analyse, TimedSearchReportsItsLimitsAndEnds) {
    engine->setPosition(Kiwipete);
    engine->setTime(40, 20);
    engine->analyse(0, 1);
    bool limitsLine = false;
    for (const std::string& m : reports.messages)
        limitsLine = limitsLine || m.rfind("Time limits  S=", 0) == 0;
    EXPECT_TRUE(limitsLine);
    EXPECT_FALSE(reports.pvs.empty());
}

TEST_F(Analyse, FailHighAndFailLowAreReportedWithTheirMarks) {
    bool high = false, low = false;
    for (const char* fen :
         {Kiwipete, "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1",
          "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
          "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1"}) {
        engine->setPosition(fen);
        engine->setDepth(9);
        engine->analyse(0, 1);
        for (const std::string& pv : reports.pvs) {
            high = high || pv.back() == '!';
            low = low || pv.back() == '?';
        }
    }
    EXPECT_TRUE(high);
    EXPECT_TRUE(low);
}

} // namespace
} // namespace vardle
