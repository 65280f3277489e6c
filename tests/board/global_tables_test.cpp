// The lookup tables built at start-up: bit scans, square masks, castling masks, position keys
// and the unit steps between squares.
#include "board/global_tables.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

#include <bit>
#include <set>
#include <vector>

namespace vardle {
namespace {

using testing::sq;

// The marker 127 lies outside the bit numbers 0 to 15 of a 16-bit value, so it cannot be taken for
// a position. A count needs no marker, since zero is its true answer.
TEST(BitTables, EmptyValueHoldsMarkers) {
    EXPECT_EQ(LowestBit16[0], 127);
    EXPECT_EQ(HighestBit16[0], 127);
    EXPECT_EQ(BitCount16[0], 0);
}

TEST(BitTables, AgreeWithTheBitOperationsForEveryValue) {
    for (uint32_t v = 1; v < 65536; ++v) {
        ASSERT_EQ(LowestBit16[v], std::countr_zero(v)) << v;
        // v is 32 bits wide, so the top bit is 31 less the leading zeros: 0x8000 has 16 of them
        // and gives 15. For zero the formula would give -1, not the marker, so the loop starts at
        // 1.
        ASSERT_EQ(HighestBit16[v], 31 - std::countl_zero(v)) << v;
        ASSERT_EQ(BitCount16[v], std::popcount(v)) << v;
    }
    EXPECT_EQ(LowestBit16[0x8000], 15);
    EXPECT_EQ(HighestBit16[0x8000], 15);
    EXPECT_EQ(LowestBit16[0xFFFF], 0);
    EXPECT_EQ(HighestBit16[0xFFFF], 15);
}

// The scans the engine calls compute their answers; they must give what the tables hold,
// the marker for an empty value included.
TEST(BitTables, ScansGiveWhatTheTablesHold) {
    for (uint32_t v = 0; v < 65536; ++v) {
        ASSERT_EQ(lowestBit(uint16_t(v)), LowestBit16[v]) << v;
        ASSERT_EQ(highestBit(uint16_t(v)), HighestBit16[v]) << v;
        ASSERT_EQ(bitCount(uint16_t(v)), BitCount16[v]) << v;
    }
}

// A square keeps its file in the high four bits and its rank in the low four, so 0x42 is file 4,
// rank 2, and its bit is 4 * 8 + 2 = 34. Numbers such as 0x08 fall between files and have an empty
// mask.
TEST(SquareMasks, BitIsFileTimesEightPlusRank) {
    struct Case {
        int square;
        Bitboard bit;
    };
    const Case cases[] = {
        {0x00, 1ull << 0},  {0x07, 1ull << 7}, {0x70, 1ull << 56}, {0x77, 1ull << 63},
        {0x42, 1ull << 34}, {0x08, 0},         {0x0F, 0},          {0x6F, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SquareBit[c.square], c.bit) << std::hex << c.square;

    Bitboard all = 0;
    for (int s = 0; s < 0x78; ++s) {
        if (!onBoard(s)) {
            EXPECT_EQ(SquareBit[s], 0u) << s;
            continue;
        }
        EXPECT_EQ(std::popcount(SquareBit[s]), 1) << s;
        // No bit may repeat, and the union must be full at the end; together these show that 64
        // squares and 64 bits match one to one.
        EXPECT_EQ(SquareBit[s] & all, 0u) << s;
        all |= SquareBit[s];
        EXPECT_NE(RankMask[rankOf(Square(s))] & SquareBit[s], 0u) << s;
        EXPECT_NE(FileMask[fileOf(Square(s))] & SquareBit[s], 0u) << s;
    }
    EXPECT_EQ(all, ~0ull);
    EXPECT_EQ(RankMask[0], 0x0101010101010101ull);
    EXPECT_EQ(RankMask[7], 0x8080808080808080ull);
    EXPECT_EQ(FileMask[0], 0x00000000000000FFull);
    EXPECT_EQ(FileMask[7], 0xFF00000000000000ull);
}

// The masks combine by AND: h1 keeps 14 and h8 keeps 11, so a rook going from h1 to h8 leaves 14 &
// 11 = 10. The king's square e1 keeps 12, which drops both white rights at once.
TEST(CastleMask, KeepsTheRightsAMoveLeavesIntact) {
    struct Case {
        const char* square;
        uint8_t kept;
    };
    const Case cases[] = {
        {"a1", 13}, {"e1", 12}, {"h1", 14}, {"a8", 7},  {"e8", 3},
        {"h8", 11}, {"b1", 15}, {"d8", 15}, {"e2", 15}, {"f1", 15},
    };
    for (const Case& c : cases) EXPECT_EQ(CastleMask[sq(c.square)], c.kept) << c.square;
    for (int s = 0; s < 0x78; ++s) {
        if (!onBoard(s)) {
            EXPECT_EQ(CastleMask[s], 15) << s;
        }
    }
}

// Keys are drawn in slot order, low half first, from an additive lagged-Fibonacci generator
// w[n] = w[n - 55] + w[n - 24].
TEST(ZobristKeys, FollowTheGeneratorInSlotOrder) {
    // Restarting the generator replays the draws that filled the table, so word 2 * slot must be
    // the low half of that slot's key and the next word the high half.
    reseedZobristGenerator();
    std::vector<uint32_t> words;
    for (int i = 0; i < 2 * 1024; ++i) words.push_back(nextZobristWord());
    // The first 55 words have no word 55 places back to be checked against. The sum wraps modulo
    // 2^32.
    for (size_t n = 55; n < words.size(); ++n)
        ASSERT_EQ(words[n], uint32_t(words[n - 55] + words[n - 24])) << n;
    for (int slot = 0; slot < 1024; ++slot) {
        ASSERT_EQ(keyLow(ZobristKeys[slot]), words[2 * slot]) << slot;
        ASSERT_EQ(keyHigh(ZobristKeys[slot]), words[2 * slot + 1]) << slot;
    }
}

TEST(ZobristKeys, SameOnEveryStartAndDistinct) {
    // The copy is taken before initGlobalTables fills the table again, so the comparison sets the
    // old contents against the new.
    std::array<uint64_t, 1024> first = ZobristKeys;
    initGlobalTables();
    EXPECT_EQ(first, ZobristKeys);
    std::set<uint64_t> distinct(ZobristKeys.begin(), ZobristKeys.end());
    EXPECT_EQ(distinct.size(), ZobristKeys.size());
}

// Keys stand in for slots: distinct slots hold distinct keys, so a failed insert means two uses
// landed on one slot. The 64 squares take 12 piece keys and one en passant key each, and the
// castling rights add 16, which makes 848 of the 1024 slots.
TEST(ZobristKeys, WhiteAndBlackPiecesNeverShareASlot) {
    std::set<uint64_t> used;
    for (int s = 0; s < 0x78; ++s) {
        if (!onBoard(s)) continue;
        for (PieceCode p : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13})
            EXPECT_TRUE(used.insert(pieceKey(p, Square(s))).second) << int(p) << " " << s;
        EXPECT_TRUE(used.insert(enPassantKey(Square(s))).second) << s;
    }
    for (CastleRights r = 0; r < 16; ++r) EXPECT_TRUE(used.insert(castleKey(r)).second) << int(r);
}

// The difference is first square minus second, so the step has the opposite sign: -7 * 17 means
// the second square lies seven diagonal steps up, reached by +17. A slider's line may take several
// steps, while a knight or king gets one, so -2 * 33 and -32 give 0.
TEST(LineStep, UnitStepFromFirstSquareTowardSecond) {
    struct Case {
        LineKind kind;
        int difference; // a - b
        int step;
    };
    const Case cases[] = {
        {LineQueen, -7 * 17, +17},
        {LineQueen, +7 * 16, -16},
        {LineQueen, -7, +1},
        {LineQueen, +33, 0}, // a knight's jump is no line
        {LineBishop, -3 * 15, +15},
        {LineBishop, -16, 0},
        {LineRook, -16, +16},
        {LineRook, +3, -1},
        {LineRook, -17, 0},
        {LineKnight, -33, +33},
        {LineKnight, +14, -14},
        {LineKnight, -2 * 33, 0},
        {LineKing, -17, +17},
        {LineKing, -32, 0},
        // Pawns hold their capture steps only: a pawn below the king does not attack it.
        {LineWhitePawn, -17, +17},
        {LineWhitePawn, +15, -15},
        {LineWhitePawn, -1, 0},
        {LineWhitePawn, +17, 0},
        {LineBlackPawn, -15, +15},
        {LineBlackPawn, +17, -17},
        {LineBlackPawn, +1, 0},
        {LineBlackPawn, -17, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineStep(c.kind, c.difference), c.step) << c.kind << " at " << c.difference;
}

// Colour picks between two pawn tables: -17 gives +17 for a white pawn and 0 for a black one,
// whose captures go down the board.
TEST(LineStep, EachPieceCodeUsesItsOwnTable) {
    EXPECT_EQ(pieceLineStep(Pawn, -17), +17);
    EXPECT_EQ(pieceLineStep(Pawn | BlackBit, -17), 0);
    EXPECT_EQ(pieceLineStep(Pawn | BlackBit, +17), -17);
    EXPECT_EQ(pieceLineStep(Bishop | BlackBit, -3 * 17), +17);
    EXPECT_EQ(pieceLineStep(Rook, -3 * 17), 0);
    EXPECT_EQ(pieceLineStep(Queen | BlackBit, -3 * 16), +16);
    EXPECT_EQ(pieceLineStep(Knight, -18), +18);
    EXPECT_EQ(pieceLineStep(King | BlackBit, -2), 0);
}

} // namespace
} // namespace vardle
