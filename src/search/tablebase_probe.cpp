// The tablebase probe of the tree search: the gates that keep it near the root and right
// after the material changed, and the question to the host.
#include "search/tablebase_probe.h"

#include "search/score.h"
#include "search/search_state.h"

#include <array>

namespace vardle {

namespace {

// The host's type numbers by the engine's piece codes K, B, N, R, P, Q: king 0, pawn 1,
// knight 2, bishop 3, rook 4, queen 5.
constexpr std::array<int, 6> HostPieceType = {0, 3, 2, 4, 1, 5};

// The material edge beyond which a drawn ending still favours one side a little.
constexpr int DrawnButAhead = 70;

int hostSquare(Square s) {
    return rankOf(s) * 8 + fileOf(s);
}

// Fills one side's counts and squares; false when a type has more men than the list holds.
bool fillSide(const CVBoard& board, Colour c, int* counts, int* squares) {
    for (const PieceRecord* r = board.listHead[c]; r; r = r->next) {
        const int type = HostPieceType[typeOf(r->piece)];
        if (type == 0) {
            squares[0] = hostSquare(r->square);
            continue;
        }
        int& count = counts[type - 1];
        if (count == TablebaseMenPerType) return false;
        squares[TablebaseMenPerType * type + count++] = hostSquare(r->square);
    }
    return true;
}

} // namespace

bool queryTablebase(const CVBoard& board, CSearchHost& host, int16_t& score) {
    int counts[TablebaseCounts] = {};
    int whiteSquares[TablebaseSquares] = {};
    int blackSquares[TablebaseSquares] = {};
    if (!fillSide(board, White, counts, whiteSquares) ||
        !fillSide(board, Black, counts + TablebaseCounts / 2, blackSquares))
        return false;
    const Square ep = board.pState->epSquare;
    int r = 0;
    if (!host.probeHostTablebase(counts, whiteSquares, blackSquares, board.side,
                                 ep ? hostSquare(ep) : 0, &r))
        return false;
    if (r > MaxTablebaseMate || r < -MaxTablebaseMate) return false;

    if (r > 0) {
        // One move longer than the tree's own mate in r (32001 - 2r): a mate the tree finds
        // for itself outranks one it was only told of.
        score = int16_t(ScoreMateInOne - 2 * r);
    } else if (r < 0) {
        // Exactly the tree's own score for being mated in -r moves, 2 * -r plies from here.
        // Two points lower, "mated after one more move" would equal "checkmated now", and the
        // parent could not tell a mate at once from one a move later.
        score = int16_t(-ScoreMate - 2 * r);
    } else {
        const int balance = board.pState->balance;
        const int forWhite = balance > DrawnButAhead ? 1 : balance < -DrawnButAhead ? -1 : 0;
        score = int16_t(board.side == White ? forWhite : -forWhite);
    }
    return true;
}

bool CSearchState::probeTablebase(int16_t& score) {
    const int p = board->ply;
    const int men = board->pState->nPieces[White] + board->pState->nPieces[Black];
    if (men > engine->nMaxTablebasePieces) return false;
    // Large endings cost the host more: only near the root.
    if (men >= 5 && p > iteration && p > 6) return false;
    // Deeper in the tree, only right after the material changed.
    if (p >= 4) {
        const Move last = board->pFirstPly[p - 1].moveMade;
        if (!last.isCapture() && !last.isPromotion()) return false;
    }
    // The first iterations never wait for the host.
    if (iteration < 4) return false;

    int16_t s = 0;
    if (!queryTablebase(*board, *engine, s)) return false;
    if (s > MateBound) s = int16_t(s - p);
    if (s < -MateBound) s = int16_t(s + p);
    score = s;
    return true;
}

} // namespace vardle
