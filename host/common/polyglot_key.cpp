#include "polyglot_key.h"

#include "polyglot_random.h"

namespace vardle::host {

namespace {

// The format's kind of a man (black pawn 0, white pawn 1, ... white king 11) from the host's
// piece code (pawn 1 ... king 6, black negated).
int polyglotKind(int piece) {
    return piece > 0 ? 2 * (piece - 1) + 1 : 2 * (-piece - 1);
}

// A pawn of the side to move beside the one that has just made a double step.
bool enPassantCapturable(const ChessPosition& position) {
    const int target = position.enPassantSquare();
    if (target < 0) return false;
    const bool white = position.whiteToMove();
    const int pawnSquare = white ? target - 8 : target + 8; // the pawn that moved
    const int ourPawn = white ? 1 : -1;
    const int file = target & 7;
    return (file > 0 && position.pieceAt(pawnSquare - 1) == ourPawn) ||
           (file < 7 && position.pieceAt(pawnSquare + 1) == ourPawn);
}

} // namespace

uint64_t polyglotKey(const ChessPosition& position) {
    uint64_t key = 0;
    for (int square = 0; square < 64; ++square) {
        const int piece = position.pieceAt(square);
        if (piece != 0) key ^= PolyglotRandom[64 * polyglotKind(piece) + square];
    }
    const int rights = position.castlingRights();
    for (int right = 0; right < 4; ++right)
        if (rights & (1 << right)) key ^= PolyglotRandom[PolyglotCastlingOffset + right];
    if (enPassantCapturable(position))
        key ^= PolyglotRandom[PolyglotEnPassantOffset + (position.enPassantSquare() & 7)];
    if (position.whiteToMove()) key ^= PolyglotRandom[PolyglotTurnOffset];
    return key;
}

} // namespace vardle::host
