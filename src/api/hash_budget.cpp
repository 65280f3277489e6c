/*
 * Turns a budget into table sizes by successive remainders: the search hash is sized first, the
 * evaluation table from what that leaves, and the record caches from the rest. The order matters,
 * since each size depends on the subtraction before it.
 */
#include "api/hash_budget.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>

namespace vardle {

namespace {

constexpr int MaxExponent = 31;
// Beyond any host budget (which arrives as a 32-bit count of kilobytes); keeps the byte count
// within 64 bits.
constexpr uint64_t MaxMegabytes = uint64_t(1) << 30;

int floorLog2(uint64_t v) {
    return v == 0 ? 0 : int(std::bit_width(v)) - 1;
}

} // namespace

HashSplit splitHashBudget(uint64_t megabytes) {
    const uint64_t total = std::clamp<uint64_t>(megabytes, 1, MaxMegabytes) << 20;

    // Of 3 MB, 2^17 search entries would leave 524288 bytes, under a quarter, so k drops to 16.
    // One step is enough, as half the budget is then free.
    int k = floorLog2(total / SearchEntryBudgetBytes);
    while (k > 0 && total - (SearchEntryBudgetBytes << k) <= total / 4) --k;
    k = std::min(k, MaxExponent);
    const uint64_t afterSearch = total - (SearchEntryBudgetBytes << k);

    int m = floorLog2(afterSearch / EvalEntryBudgetBytes);
    // At 1 MB the search hash takes 655360 bytes and leaves 393216, exactly 12 << 15, so m falls
    // to 14 and 196608 bytes remain, enough for 1024 records of each kind.
    if ((EvalEntryBudgetBytes << m) == afterSearch) --m; // the evaluation table may not take it all
    m = std::min(m, MaxExponent);
    const uint64_t afterEval = afterSearch - (EvalEntryBudgetBytes << m);

    const uint64_t n = afterEval / RecordEntriesBudgetBytes;
    const uint64_t records = n < 2 ? 1 : std::min<uint64_t>(std::bit_floor(n), 1ull << MaxExponent);

    return HashSplit{uint32_t(1) << k, uint32_t(1) << m, uint32_t(records)};
}

uint32_t hashBudgetCapMB(uint64_t physicalBytes) {
    constexpr uint64_t UnknownMachineMB = 1024;
    constexpr uint64_t AddressableMB = std::numeric_limits<size_t>::max() / 2 >> 20;
    // The division comes before the shift: 8 GB gives 4096. A machine too small for one megabyte
    // is raised to 1 by the clamp.
    const uint64_t halfMB = physicalBytes == 0 ? UnknownMachineMB : physicalBytes / 2 >> 20;
    return uint32_t(std::clamp<uint64_t>(halfMB, 1, std::min(AddressableMB, MaxMegabytes)));
}

HashKilobytes hashKilobytes(const HashSplit& split) {
    HashKilobytes kb;
    kb.search = uint32_t(SearchEntryBudgetBytes * split.searchEntries / 1024);
    kb.eval = uint32_t(EvalEntryBudgetBytes * split.evalEntries / 1024);
    kb.records = uint32_t(RecordEntriesBudgetBytes * split.recordEntries / 1024);
    kb.total = kb.search + kb.eval + kb.records;
    return kb;
}

} // namespace vardle
