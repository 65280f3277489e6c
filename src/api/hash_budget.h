// The division of the host's memory budget among the search hash and the four evaluation
// caches: powers of two throughout, the search hash leaving at least a quarter, the evaluation
// table the largest that fits in the rest without filling it, the record caches what remains.
#pragma once

#include <cstdint>

namespace vardle {

struct HashSplit {
    uint32_t searchEntries;
    uint32_t evalEntries;
    uint32_t recordEntries; // each of the pawn, king-pawn and material caches
};

// Bytes per entry as the budget counts them.
constexpr uint64_t SearchEntryBudgetBytes = 20;
constexpr uint64_t EvalEntryBudgetBytes = 12;
constexpr uint64_t RecordEntriesBudgetBytes = 112; // one pawn, king-pawn and material entry

// Computed in 64 bits, so budgets of 4096 MB and more divide like smaller ones. A table is
// indexed by the key's 32-bit high word, so no table gets more than 2^31 entries; what a
// budget beyond that would give is left unused.
HashSplit splitHashBudget(uint64_t megabytes);

struct HashKilobytes {
    uint32_t search;
    uint32_t eval;
    uint32_t records;
    uint32_t total;
};

// Kilobytes (rounded down per group) of tables of the given sizes.
HashKilobytes hashKilobytes(const HashSplit& split);

// The largest budget worth trying on a machine with physicalBytes of memory (0: unknown): half
// of it, so that a host's typo cannot take the machine down, and never more than the address
// space can hold. An unknown machine gets a modest 1024 MB.
uint32_t hashBudgetCapMB(uint64_t physicalBytes);

// Offers tryAllocate the split of the budget, halving the budget while it answers false, down
// to one megabyte; the tables keep their proportions. reportRetry(from, to) is told of every
// halving. Returns the budget of the last split offered.
template <class TryAllocate, class ReportRetry>
uint32_t fitHashBudget(uint32_t megabytes, TryAllocate tryAllocate, ReportRetry reportRetry) {
    if (megabytes < 1) megabytes = 1;
    while (!tryAllocate(splitHashBudget(megabytes)) && megabytes > 1) {
        reportRetry(megabytes, megabytes / 2);
        megabytes /= 2;
    }
    return megabytes;
}

} // namespace vardle
