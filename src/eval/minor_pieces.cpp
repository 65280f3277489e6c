// Knights and bishops: their squares, outposts in the enemy's holes, pieces trapped in a
// corner, the bishop pair, bishops hemmed in by their own pawns.
#include "eval/evaluator.h"
#include "eval/material_scale.h"
#include "eval/side_geometry.h"

#include <algorithm>
#include <array>

namespace vardle {

namespace {

// A table symmetric top to bottom, kept as its four rows: ranks 1 and 8, 2 and 7, 3 and 6,
// 4 and 5.
using EdgeTable = std::array<std::array<int8_t, 8>, 4>;

// The same values by 0x88 square, for a direct lookup.
using SquareTable = std::array<int8_t, 128>;
constexpr SquareTable bySquare(const EdgeTable& table) {
    SquareTable values{};
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank)
            values[makeSquare(file, rank)] = table[std::min(rank, 7 - rank)][file];
    return values;
}

// clang-format off
constexpr EdgeTable KnightTable = {{
    //  a    b    c    d    e    f    g    h
    {-20, -10, -10, -10, -10, -10, -10, -20}, // ranks 1 and 8
    { -5,   0,   2,   2,   2,   2,   0,  -5}, // ranks 2 and 7
    {  0,   3,   8,   6,   6,   8,   3,   0}, // ranks 3 and 6
    {  2,   6,   8,   8,   8,   8,   6,   2}, // ranks 4 and 5
}};

constexpr EdgeTable BishopTable = {{
    //  a    b    c    d    e    f    g    h
    {-20, -10, -10, -10, -10, -10, -10, -20}, // ranks 1 and 8
    { -5,   7,   2,   2,   2,   2,   7,  -5}, // ranks 2 and 7
    {  2,   5,   7,   7,   7,   7,   5,   2}, // ranks 3 and 6
    {  2,   8,  10,  10,  10,  10,   8,   2}, // ranks 4 and 5
}};
// clang-format on

constexpr SquareTable KnightSquares = bySquare(KnightTable);
constexpr SquareTable BishopSquares = bySquare(BishopTable);

// Square colours a side's bishops stand on.
constexpr uint8_t OnLight = 1;
constexpr uint8_t OnDark = 2;

template <Colour Us> int knights(const CEvaluator& e) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& b = *e.board;
    const Bitboard outposts = e.pawns.holes(Them);
    int value = 0;
    forEachPiece(b, pieceOf(Us, Knight), [&](Square s) {
        value += KnightSquares[s];
        if (outposts & SquareBit[s]) value += e.mat.phase;
        // In the far corner in front of an enemy rook's pawn the knight has no way out.
        if (relativeRank<Us>(s) == 7 && (fileOf(s) == FileA || fileOf(s) == FileH) &&
            b.squares[s - Forward<Us>] == pieceOf(Them, Pawn)) [[unlikely]]
            value -= 130;
    });
    return value;
}

// A bishop on the a- or h-file, caught in the corner by an enemy pawn.
template <Colour Us> int trappedInCorner(const CVBoard& b, Square s) {
    constexpr Colour Them = Us ^ 1;
    const int inward = fileOf(s) == FileA ? +16 : -16;
    const int rank = relativeRank<Us>(s);
    // Taking the rook's pawn on the seventh: the pawn beside it, one rank back, holds its
    // ground unless it is en prise.
    if (rank == 6) {
        const Square pawn = Square(s + inward - Forward<Us>);
        return b.squares[pawn] == pieceOf(Them, Pawn) && b.squareExchangeValue(pawn) == 0 ? -130
                                                                                          : 0;
    }
    // At home, its long diagonal blocked two squares up.
    if (rank == 0)
        return b.squares[s + 2 * inward + 2 * Forward<Us>] == pieceOf(Them, Pawn) ? -50 : 0;
    return 0;
}

// Square values, outposts and trapped bishops; colours gets the square colours the side's
// bishops stand on.
template <Colour Us> int bishopSquares(const CEvaluator& e, uint8_t& colours) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& b = *e.board;
    const Bitboard outposts = e.pawns.holes(Them);
    int value = 0;
    uint8_t found = 0;
    forEachPiece(b, pieceOf(Us, Bishop), [&](Square s) {
        value += BishopSquares[s];
        if (outposts & SquareBit[s]) value += e.mat.phase / 2;
        found |= isDarkSquare(s) ? OnDark : OnLight;
        if (fileOf(s) == FileA || fileOf(s) == FileH) [[unlikely]]
            value += trappedInCorner<Us>(b, s);
    });
    colours = found;
    return value;
}

// The pair; for bishops of one colour, own pawns on that colour hemming them in and, in the
// bare endgame, the enemy pawns on it they can reach.
template <Colour Us> int bishopColours(const CEvaluator& e, const uint8_t (&colours)[2]) {
    constexpr Colour Them = Us ^ 1;
    if (colours[Us] == 0) return 0;
    if (colours[Us] == (OnLight | OnDark)) return 11;

    const PawnRecord& p = e.pawns;
    const bool light = colours[Us] == OnLight;
    int value = 0;
    // Unless the enemy has a bishop of the other colour: opposite bishops are valued by the
    // final scaling instead.
    if (!(colours[Them] & (light ? OnDark : OnLight))) {
        value -= materialScale(e.mat.materialIndex(Us)) * p.pawnsOn(Us, light) / 2;
    }
    if (e.mat.phase == 1) {
        value += 3 * p.pawnsOn(Them, light);
    }
    return value;
}

} // namespace

int16_t CEvaluator::evalKnights() {
    return int16_t(knights<White>(*this) - knights<Black>(*this));
}

int16_t CEvaluator::evalBishops() {
    uint8_t colours[2];
    int value =
        bishopSquares<White>(*this, colours[White]) - bishopSquares<Black>(*this, colours[Black]);
    value += bishopColours<White>(*this, colours) - bishopColours<Black>(*this, colours);
    bOppositeBishops = (colours[White] == OnLight && colours[Black] == OnDark) ||
                       (colours[White] == OnDark && colours[Black] == OnLight);
    return int16_t(value);
}

} // namespace vardle
