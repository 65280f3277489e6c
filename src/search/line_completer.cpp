#include "search/line_completer.h"

#include "search/search_hash.h"

#include <algorithm>

namespace vardle {

namespace {

// The board holds the root and this many moves on top of it.
constexpr int MaxLineMoves = MaxPlyRecords - 1;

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
    int n = 0;
    for (const int end = std::min(maxMoves, LineSize - 1); pv && n < end && shown(pv[n]); ++n)
        line[n] = pv[n];
    line[n] = NoMove;
    const int limit = std::min({plies, MaxLineMoves, LineSize - 1});
    if (!bRootLoaded || n == 0 || n >= limit) return line;

    int made = 0;
    for (; made < n; ++made) {
        if (!playIfLegal(line[made])) break;
        lineKeys[made] = board.pState->fullKey;
    }
    if (made == n) {
        for (Hashentry entry; n < limit && hash.probe(board.pState->fullKey, entry); ++n) {
            if (!shown(entry.move) || !playIfLegal(entry.move)) break;
            const HashKey key = board.pState->fullKey;
            if (repeats(key, made)) {
                board.unmakeMove();
                break;
            }
            lineKeys[made++] = key;
            line[n] = entry.move;
        }
        line[n] = NoMove;
    }
    for (; made > 0; --made) board.unmakeMove();
    return line;
}

bool CLineCompleter::playIfLegal(Move m) {
    board.prepareMoves(false);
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
