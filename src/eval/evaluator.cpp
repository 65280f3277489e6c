// Construction of the evaluator and the management of its caches.
#include "eval/evaluator.h"

namespace vardle {

CEvaluator::CEvaluator(CVBoard* board) : board(board) {}

void CEvaluator::resizeTables(uint32_t evalEntries, uint32_t recordEntries) {
    pawnTable.init(recordEntries);
    evalTable.init(evalEntries);
    materialTable.init(recordEntries);
    kingPawnTable.init(recordEntries);
}

void CEvaluator::clearTables() {
    pawnTable.clear();
    evalTable.clear();
    materialTable.clear();
    kingPawnTable.clear();
}

} // namespace vardle
