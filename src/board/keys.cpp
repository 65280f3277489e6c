/*
 * Derives the four position keys from scratch in one pass over the squares, without reading a key
 * kept by the board. The result has to agree bit for bit with the XOR updates in
 * CVBoard::makeMove, so a change to what enters a key belongs in both places.
 */
#include "board/keys.h"

#include "board/global_tables.h"

namespace vardle {

namespace {

constexpr HashKey KeyStart = 0x9abcdef012345678ull;
constexpr uint32_t MaterialKeyStart = 0x12345678;

} // namespace

PositionKeys computePositionKeys(const uint8_t* squares, Colour side, CastleRights rights,
                                 Square epSquare) {
    HashKey pieces = 0, pawns = 0, kings = 0;
    int counts[14] = {};
    for (int s = 0; s < 0x78; ++s) {
        if (!onBoard(s) || squares[s] == Empty) continue;
        PieceCode p = squares[s];
        HashKey z = pieceKey(p, Square(s));
        pieces ^= z;
        if (typeOf(p) == Pawn) pawns ^= z;
        if (typeOf(p) == King) kings ^= z;
        ++counts[p];
    }
    HashKey ep = epSquare ? enPassantKey(epSquare) : 0;
    HashKey castle = castleKey(rights);
    PositionKeys keys;
    keys.pawnKey = KeyStart ^ ep ^ pawns;
    keys.pawnKingKey = ep ^ castle ^ pawns ^ kings;
    keys.fullKey = KeyStart ^ ep ^ castle ^ pieces;
    for (HashKey* key : {&keys.pawnKey, &keys.pawnKingKey, &keys.fullKey})
        *key = side == Black ? (*key | SideToMoveBit) : (*key & ~SideToMoveBit);
    // Every code contributes, kings and absent pieces too.
    keys.materialKey = MaterialKeyStart;
    // A count of zero has its own term: when a side loses its last queen, the term for 1 is
    // swapped for the term for 0.
    for (PieceCode p = 0; p < 14; ++p)
        if (p != Border && p != Empty) keys.materialKey ^= materialTerm(counts[p], p);
    return keys;
}

} // namespace vardle
