// Lookup tables shared by the whole engine: bit scans, position keys, square masks, castling
// masks, the unit steps between squares and the direction lists.
#pragma once

#include "board/types.h"

#include <array>
#include <bit>
#include <cstdint>

namespace vardle {

// Filled by initGlobalTables, valid until freeGlobalTables.
extern std::array<uint8_t, 65536> LowestBit16;  // entry 0 holds 127
extern std::array<uint8_t, 65536> HighestBit16; // entry 0 holds 127
extern std::array<uint8_t, 65536> BitCount16;
extern std::array<uint64_t, 1024> ZobristKeys;
extern std::array<Bitboard, 120> SquareBit;
extern std::array<Bitboard, 8> RankMask;
extern std::array<Bitboard, 8> FileMask;
extern std::array<uint8_t, 120> CastleMask;

void initGlobalTables();
void freeGlobalTables();
uint32_t nextZobristWord();
// Starts the key generator again from its seed, so that every engine start draws the same keys.
void reseedZobristGenerator();

// Position-key slots.
inline uint64_t pieceKey(PieceCode p, Square s) {
    return ZobristKeys[((p & 8) | s) * 8 + (p & 7)];
}
inline uint64_t castleKey(CastleRights r) {
    return ZobristKeys[r * 8 + 6];
}
inline uint64_t enPassantKey(Square e) {
    return ZobristKeys[e * 8 + 7];
}
inline uint32_t materialTerm(int n, PieceCode p) {
    return keyLow(ZobristKeys[n * 16 | p]);
}

// 16-bit scans of a record mask or of a Bitboard slice. The two scans give what their tables
// hold but come from the processor's bit-scan instructions: the tables are 64 KB each, more than
// the first-level data cache, and reading them pushed the board and the attack tables out of
// it (about 1.5 % of search speed). Counting stays a table read: every x86-64 can scan bits,
// but not every one can count them, and counting with shifts was slower still.
inline int lowestBit(uint16_t v) {
    return v == 0 ? 127 : std::countr_zero(v);
}
inline int highestBit(uint16_t v) {
    return v == 0 ? 127 : 15 - std::countl_zero(v);
}
inline int bitCount(uint16_t v) {
    return BitCount16[v];
}

// Single-bit masks of record indexes and their complements.
constexpr std::array<uint16_t, 16> RecordBit = [] {
    std::array<uint16_t, 16> bits{};
    for (int i = 0; i < 16; ++i) bits[i] = uint16_t(1u << i);
    return bits;
}();
constexpr std::array<uint16_t, 16> RecordBitClear = [] {
    std::array<uint16_t, 16> bits{};
    for (int i = 0; i < 16; ++i) bits[i] = uint16_t(~(1u << i));
    return bits;
}();

// Direction lists; their order is the order of generation wherever a routine walks them.
constexpr std::array<int, 8> KnightSteps = {-14, +18, +33, +31, +14, -18, -33, -31};
constexpr std::array<int, 4> DiagonalSteps = {-15, +17, -17, +15};
constexpr std::array<int, 4> OrthogonalSteps = {+1, -16, +16, -1};
constexpr std::array<int, 8> QueenSteps = {-15, +17, -17, +15, +1, -16, +16, -1};
constexpr std::array<int, 8> KingSteps = {-15, +17, -17, +15, +1, -16, +16, -1};

// Unit-step tables indexed by the difference a - b of two squares: the step leading from a
// toward b when a piece of that kind on a attacks or moves to b, 0 otherwise.
enum LineKind {
    LineWhitePawn,
    LineBlackPawn,
    LineKnight,
    LineKing,
    LineBishop,
    LineRook,
    LineQueen
};

using LineTable = std::array<int8_t, 256>;

constexpr LineTable makeLineTable(const int* steps, int nSteps, bool slides) {
    LineTable table{};
    for (int i = 0; i < nSteps; ++i) {
        int reach = slides ? 7 : 1;
        for (int k = 1; k <= reach; ++k) table[128 - k * steps[i]] = int8_t(steps[i]);
    }
    return table;
}

constexpr std::array<int, 2> WhitePawnCaptureSteps = {-15, +17};
constexpr std::array<int, 2> BlackPawnCaptureSteps = {-17, +15};

constexpr std::array<LineTable, 7> LineTables = {
    makeLineTable(WhitePawnCaptureSteps.data(), 2, false),
    makeLineTable(BlackPawnCaptureSteps.data(), 2, false),
    makeLineTable(KnightSteps.data(), 8, false),
    makeLineTable(KingSteps.data(), 8, false),
    makeLineTable(DiagonalSteps.data(), 4, true),
    makeLineTable(OrthogonalSteps.data(), 4, true),
    makeLineTable(QueenSteps.data(), 8, true),
};

// Table of a piece kind, entry for the difference a - b.
constexpr int lineStep(LineKind kind, int difference) {
    return LineTables[kind][128 + difference];
}
// The queen's table serves as the general line between two squares.
constexpr int lineBetween(int a, int b) {
    return lineStep(LineQueen, a - b);
}

// The table of each PieceCode; codes 6 and 7 have none (-1).
constexpr std::array<int, 14> LineKindOfPiece = {
    LineKing, LineBishop, LineKnight, LineRook,   LineWhitePawn, LineQueen,     -1,
    -1,       LineKing,   LineBishop, LineKnight, LineRook,      LineBlackPawn, LineQueen};
constexpr int pieceLineStep(PieceCode p, int difference) {
    return lineStep(LineKind(LineKindOfPiece[p]), difference);
}

} // namespace vardle
