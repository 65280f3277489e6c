// What the piece terms of the evaluation share: the weight by material left, square colours,
// squares and ranks seen from one side, and walking the pieces of one kind.
#pragma once

#include "board/global_tables.h"
#include "board/types.h"
#include "board/vboard.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vardle {

// Weight of a term by a side's material index (0..31): the less material is left, the more a
// passed pawn, a rook on the seventh or a pin is worth.
// clang-format off
constexpr std::array<int, 32> MaterialScale = {
    16, 16, 16, 16, 15, 14, 13, 12, //  0..7
    12, 11, 11, 11, 11, 10, 10, 10, //  8..15
    10, 10,  9,  9,  9,  9,  9,  8, // 16..23
     8,  8,  8,  8,  8,  8,  7,  7, // 24..31
};
// clang-format on

inline int materialScale(int materialIndex) {
    return MaterialScale[std::clamp(materialIndex, 0, 31)];
}

constexpr int FileA = 0, FileB = 1, FileC = 2, FileD = 3, FileE = 4, FileF = 5, FileG = 6,
              FileH = 7;

// a1 is dark.
constexpr bool isDarkSquare(Square s) {
    return ((fileOf(s) + rankOf(s)) & 1) == 0;
}

// One rank toward the side's promotion rank.
template <Colour Us> constexpr int Forward = Us == White ? 1 : -1;

// Rank r as white sees it is rank 7 - r as black sees it.
template <Colour Us> constexpr int relativeRank(Square s) {
    return Us == White ? rankOf(s) : 7 - rankOf(s);
}
template <Colour Us> constexpr Square relativeSquare(int file, int rank) {
    return makeSquare(file, Us == White ? rank : 7 - rank);
}

// The square of each piece of code p, in record order.
template <typename Visit> void forEachPiece(const CVBoard& board, PieceCode p, Visit visit) {
    const PieceRecord* records = board.records + colourOf(p) * 16;
    for (uint16_t mask = board.pieces(p); mask; mask &= uint16_t(mask - 1))
        visit(records[lowestBit(mask)].square);
}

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

} // namespace vardle
