#include "api/hash_budget.h"

#include "api/machine_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace vardle {
namespace {

TEST(HashBudget, WorkedExamples) {
    struct Case {
        uint64_t megabytes;
        uint32_t search, eval, records, totalKB;
    } cases[] = {
        {0, 1u << 15, 1u << 14, 1024, 944}, // raised to one megabyte
        {1, 1u << 15, 1u << 14, 1024, 944},
        {64, 1u << 21, 1u << 20, 1u << 16, 59 * 1024},
        {100, 1u << 21, 1u << 22, 1u << 16, 95 * 1024},
        // Budgets beyond 32-bit byte counts divide by the same rules.
        {4096, 1u << 27, 1u << 26, 1u << 22, 2621440 + 786432 + 458752},
        {8192, 1u << 28, 1u << 27, 1u << 23, 2 * (2621440 + 786432 + 458752)},
    };
    for (const Case& c : cases) {
        const HashSplit split = splitHashBudget(c.megabytes);
        EXPECT_EQ(split.searchEntries, c.search) << c.megabytes;
        EXPECT_EQ(split.evalEntries, c.eval) << c.megabytes;
        EXPECT_EQ(split.recordEntries, c.records) << c.megabytes;
        EXPECT_EQ(hashKilobytes(split).total, c.totalKB) << c.megabytes;
    }
}

TEST(HashBudget, EveryBudgetFollowsTheSplitRules) {
    for (uint64_t mb = 1; mb <= 3000; mb += (mb < 64 ? 1 : 37)) {
        const uint64_t total = mb << 20;
        const HashSplit s = splitHashBudget(mb);
        const uint64_t search = 20ull * s.searchEntries;
        // The search hash leaves more than a quarter, and twice its size would not.
        EXPECT_GT(total - search, total / 4) << mb;
        EXPECT_TRUE(2 * search >= total || total - 2 * search <= total / 4) << mb;
        // The evaluation table fits in the rest without filling it, twice its size would not.
        const uint64_t rest = total - search;
        const uint64_t eval = 12ull * s.evalEntries;
        EXPECT_LT(eval, rest) << mb;
        EXPECT_GE(2 * eval, rest) << mb;
        // The record caches take the largest power of two that fits what remains.
        const uint64_t left = rest - eval;
        EXPECT_LE(112ull * s.recordEntries, left) << mb;
        EXPECT_GT(2 * 112ull * s.recordEntries, left) << mb;
        EXPECT_LE(hashKilobytes(s).total, mb * 1024) << mb;
    }
}

TEST(HashBudget, BudgetIsHalvedUntilTheTablesFit) {
    // Memory for a search hash of 2^18 entries at most: 64 MB and its halves down to 8 MB.
    std::vector<uint32_t> offered;
    std::vector<std::pair<uint32_t, uint32_t>> retries;
    auto tryAllocate = [&](const HashSplit& split) {
        offered.push_back(split.searchEntries);
        return split.searchEntries <= (1u << 18);
    };
    auto reportRetry = [&](uint32_t from, uint32_t to) { retries.emplace_back(from, to); };
    EXPECT_EQ(fitHashBudget(64, tryAllocate, reportRetry), 8u);
    EXPECT_EQ(offered, (std::vector<uint32_t>{1u << 21, 1u << 20, 1u << 19, 1u << 18}));
    EXPECT_EQ(retries, (std::vector<std::pair<uint32_t, uint32_t>>{{64, 32}, {32, 16}, {16, 8}}));

    // Nothing fits: the smallest budget is the last one offered.
    auto never = [](const HashSplit&) { return false; };
    auto always = [](const HashSplit&) { return true; };
    retries.clear();
    EXPECT_EQ(fitHashBudget(3, never, reportRetry), 1u);
    EXPECT_EQ(retries.size(), 1u);
    EXPECT_EQ(fitHashBudget(0, always, reportRetry), 1u);
}

TEST(HashBudget, LargestHostBudgetStaysWithin32BitCounts) {
    const uint64_t largest = 2147483647ull / 1024; // the most a host can ask for, in MB
    const HashSplit s = splitHashBudget(largest);
    EXPECT_LE(s.searchEntries, 1u << 31);
    EXPECT_LE(s.evalEntries, 1u << 31);
    EXPECT_LE(s.recordEntries, 1u << 31);
    EXPECT_LE(hashKilobytes(s).total, 2147483647u);
}

TEST(HashBudget, CapIsHalfTheMachineWithinTheAddressSpace) {
    constexpr uint64_t GB = uint64_t(1) << 30;
    const uint64_t addressableMB = std::numeric_limits<size_t>::max() / 2 >> 20;
    struct Case {
        uint64_t physicalBytes;
        uint64_t capMB;
    } cases[] = {
        {24 * GB, 12 * 1024},
        {GB + (uint64_t(3) << 20), 513}, // odd sizes round down
        {uint64_t(1) << 20, 1},          // never below one megabyte
        {0, 1024},                       // the system did not say
        {~uint64_t(0), uint64_t(1) << 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hashBudgetCapMB(c.physicalBytes), std::min(c.capMB, addressableMB))
            << c.physicalBytes;
    // This machine's answer is a real one.
    EXPECT_GT(physicalMemoryBytes(), uint64_t(64) << 20);
}

} // namespace
} // namespace vardle
