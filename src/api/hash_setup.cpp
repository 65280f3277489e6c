// Sizing the hash tables from the host's budget.
#include "api/engine.h"
#include "api/hash_budget.h"
#include "eval/evaluator.h"
#include "search/search_hash.h"

namespace vardle {

// The split is computed with the budget's figures while the tables allocate real entries. Should
// an entry type change its size, the build stops here instead of the tables missing their budget.
static_assert(SearchEntryBudgetBytes == CSearchHash::EntryBytes);
static_assert(EvalEntryBudgetBytes == EvalEntryBytes);
static_assert(RecordEntriesBudgetBytes == PawnEntryBytes + KingPawnEntryBytes + MaterialEntryBytes);

// The budget that finally fitted is not stored: nHashMB keeps the requested figure, so a later
// call starts again from the full size.
uint32_t CEngine::setupHashtables() {
    if (nHashMB < 1) nHashMB = 1;
    auto tryAllocate = [this](const HashSplit& split) {
        evaluator->resizeTables(split.evalEntries, split.recordEntries);
        const bool bEvalFits = evaluator->evalTable.count() == split.evalEntries &&
                               evaluator->pawnTable.count() == split.recordEntries &&
                               evaluator->kingPawnTable.count() == split.recordEntries &&
                               evaluator->materialTable.count() == split.recordEntries;
        // Run before the two results are combined, so a failed evaluation table does not skip it
        // and every split is tried on all the tables.
        const bool bSearchFits = searchHash->resize(split.searchEntries);
        return bEvalFits && bSearchFits;
    };
    // Halving is in whole megabytes: 5 MB is followed by 2 and then 1. A failure at 1 MB is not
    // reported here; it shows only in the kilobytes logged below.
    auto reportRetry = [this](uint32_t from, uint32_t to) {
        logFormatted("Hash budget of %u MB does not fit in memory, trying %u MB\n", from, to);
    };
    fitHashBudget(nHashMB, tryAllocate, reportRetry);

    // What was actually allocated, in case even the smallest budget did not fit whole.
    HashKilobytes kb;
    kb.search = uint32_t(uint64_t(CSearchHash::EntryBytes) * searchHash->count() / 1024);
    kb.eval = uint32_t(uint64_t(EvalEntryBytes) * evaluator->evalTable.count() / 1024);
    // The three products are added before the division, so the group is rounded down once, not
    // three times.
    kb.records = uint32_t((uint64_t(PawnEntryBytes) * evaluator->pawnTable.count() +
                           uint64_t(KingPawnEntryBytes) * evaluator->kingPawnTable.count() +
                           uint64_t(MaterialEntryBytes) * evaluator->materialTable.count()) /
                          1024);
    kb.total = kb.search + kb.eval + kb.records;
    limits.bHashEmpty = 1;
    writeLog("Hashtable settings:\n");
    logFormatted("  %d KB for Searchhash\n", int(kb.search));
    logFormatted("  %d KB for Evalhash\n", int(kb.eval));
    logFormatted("  %d KB for Pawn/Kingpawn/Materialhash\n", int(kb.records));
    logFormatted("  %d KB overall hashtables\n", int(kb.total));
    return kb.total;
}

} // namespace vardle
