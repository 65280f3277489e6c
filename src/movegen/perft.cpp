#include "movegen/perft.h"

#include "board/consistency.h"
#include "board/text.h"

#include <sstream>

namespace vardle {

uint64_t perft(CVBoard& board, int depth) {
    if (depth == 0) return 1;
    board.prepareMoves(false);
    uint64_t leaves = 0;
    for (Move m = board.nextMove(); !(m == NoMove); m = board.nextMove()) {
        board.makeMove(m);
        if (!board.canCaptureKing()) leaves += perft(board, depth - 1);
        board.unmakeMove();
    }
    return leaves;
}

uint64_t perftChecked(CVBoard& board, int depth, std::string& failure) {
    if (depth == 0 || !failure.empty()) return depth == 0;
    board.prepareMoves(false);
    uint64_t leaves = 0;
    for (Move m = board.nextMove(); !(m == NoMove) && failure.empty(); m = board.nextMove()) {
        board.makeMove(m);
        std::string fault = checkConsistency(board);
        if (fault.empty() && !board.canCaptureKing())
            leaves += perftChecked(board, depth - 1, failure);
        board.unmakeMove();
        if (fault.empty()) fault = checkConsistency(board);
        if (!fault.empty() && failure.empty()) {
            std::ostringstream where;
            writeMove(where, m);
            failure = "after " + where.str() + ": " + fault;
        }
    }
    return leaves;
}

} // namespace vardle
