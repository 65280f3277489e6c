/*
 * Lengthens a short principal variation by replaying it on the completer's own board, then
 * following stored hash moves from where it ends. Without a loaded root the given line comes back
 * unchanged. Moves made along the way are all unmade before returning, so the next call starts
 * from the root again.
 */
#include "search/line_completer.h"

#include "search/search_hash.h"

#include <algorithm>

namespace vardle {

namespace {

bool shown(Move m) {
    return !m.isEmpty() && !(m == NullMove);
}

} // namespace

void CLineCompleter::setRoot(const uint8_t* hostSquares, Colour sideToMove,
                             CastleRights castleRights, Square epSquare, const HashKey* keys,
                             int nKeys) {
    bRootLoaded = board.loadPosition(hostSquares, sideToMove, castleRights, epSquare);
    gameKeys = keys;
    nGameKeys = nKeys;
}

const Move* CLineCompleter::complete(const Move* pv, int maxMoves, int plies,
                                     const CSearchHash& hash) {
    // Capping at LineSize leaves room for the terminator; a two-move pv with plies 6 gains at most
    // four moves.
    const int limit = std::min(plies, LineSize);
    int n = 0;
    while (pv && n < maxMoves && n < limit && shown(pv[n])) ++n;
    if (!bRootLoaded || n == 0 || n >= limit) return pv;

    int made = 0;
    while (made < n && playIfLegal(pv[made])) {
        line[made] = pv[made];
        lineKeys[made++] = board.pState->fullKey;
    }
    const bool legal = made == n;
    for (Hashentry entry; legal && n < limit && hash.probe(board.pState->fullKey, entry); ++n) {
        if (!shown(entry.move) || !playIfLegal(entry.move)) break;
        const HashKey key = board.pState->fullKey;
        // Tested before the key joins lineKeys, where it would match itself.
        if (repeats(key, made)) {
            board.unmakeMove();
            break;
        }
        lineKeys[made++] = key;
        line[n] = entry.move;
    }
    line[n] = NoMove;
    for (; made > 0; --made) board.unmakeMove();
    return legal ? line : pv;
}

bool CLineCompleter::playIfLegal(Move m) {
    board.prepareMoves(false);
    // Only a generated move is made, so a stored move foreign to this position is refused; the
    // king test then rejects one exposing the mover's king.
    for (Move g = board.nextMove(); !(g == NoMove); g = board.nextMove()) {
        if (!(g == m)) continue;
        board.makeMove(m);
        if (!board.canCaptureKing()) return true;
        board.unmakeMove();
        return false;
    }
    return false;
}

bool CLineCompleter::repeats(HashKey key, int made) const {
    return std::find(lineKeys, lineKeys + made, key) != lineKeys + made ||
           std::find(gameKeys, gameKeys + nGameKeys, key) != gameKeys + nGameKeys;
}

} // namespace vardle
