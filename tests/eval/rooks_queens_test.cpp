// Rooks, the queens' and rooks' pressure on the enemy king's files, and pins along lines. Each
// case is checked on the position and on its colour-mirrored twin.
#include "eval_fixture.h"

namespace vardle::testing {
namespace {

// Phase 1 unless stated: the rook's material index 5 gives the scale 14.
TEST(Rooks, SquaresFilesCornersSeventhAndPassers) {
    const TermCase cases[] = {
        // d1 and f1 see each other: +10 for the second; both files open (+20 each).
        {"k7/8/8/8/8/8/8/3R1RK1 w - - 0 1", 4 + 2 + 10 + 20 + 20},
        {"k7/8/8/8/8/8/8/3RKR2 w - - 0 1", 4 + 2 + 20 + 20},
        // Open file, only enemy pawns on it, an own pawn on it.
        {"4k3/8/8/8/8/8/8/2R1K3 w - - 0 1", 2 + 20},
        {"4k3/8/2p5/8/8/8/8/2R1K3 w - - 0 1", 2 + 8},
        {"4k3/1p6/8/8/8/8/2P5/2R1K3 w - - 0 1", 2},
        // Shut in behind g2 and an h-pawn right above it, or further up the file.
        {"4k3/7p/8/8/8/7P/6PR/6K1 w - - 0 1", -50},
        {"4k3/7p/8/8/7P/8/6PR/6K1 w - - 0 1", -25},
        {"4k3/p7/8/8/8/P7/RP6/1K6 w - - 0 1", -50},
        // No pawn beside it: not shut in.
        {"4k3/7p/8/8/8/7P/7R/6K1 w - - 0 1", 0},
        // The seventh rank with the enemy king on the eighth: 3 * 14; else 10.
        {"6k1/4R3/8/8/8/8/8/6K1 w - - 0 1", 4 + 20 + 42},
        {"8/4R3/6k1/8/8/8/8/6K1 w - - 0 1", 4 + 20 + 10},
        // Behind an own passed pawn it attacks: 2 * 14; a piece in between spoils it.
        {"6k1/8/8/4P3/8/8/8/4R1K1 w - - 0 1", 4 + 28},
        {"6k1/8/8/4P3/8/4N3/8/4R1K1 w - - 0 1", 4},
        // Behind an enemy passed pawn: 3 * 14.
        {"4R3/8/6k1/8/4p3/8/8/6K1 w - - 0 1", 4 + 8 + 42},
        // Not in the middlegame (phase 8): e1 gets nothing for the e5 passer; a1 and the two
        // black rooks have open files.
        {"r2qk2r/8/8/4P3/8/8/8/R2QR1K1 w - - 0 1", (0 + 20 + 4) - (20 + 20)},
    };
    for (const TermCase& c : cases)
        expectBothColours(c, [](const PieceTerms& t) { return t.rooks; });
}

// Pressure of rooks and queens on the king's files. A rook that attacks the square of its file
// on the king's rank counts 1 when the attackers outnumber the defenders; otherwise it walks up
// the file, adding 1 for each own rook or queen passed and 1 (a queen 2) for arriving. Pawns
// ahead on the file shut it out; pawns behind never do, nor does a file without pawns.
TEST(Rooks, PressureOnTheKingsFiles) {
    const TermCase cases[] = {
        {"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", 1},
        {"4k3/8/4p3/8/8/8/8/4R1K1 b - - 0 1", 0},
        {"4k3/8/8/8/4R3/4p3/8/6K1 b - - 0 1", 1},
        {"4k3/8/8/8/4R3/8/4P3/6K1 b - - 0 1", 1},
        {"4k3/8/8/8/8/8/4P3/4R1K1 b - - 0 1", 0},
        // The neighbouring file: d8 is held by the king, until the queen joins in.
        {"4k3/8/8/8/8/8/8/3R2K1 b - - 0 1", 0},
        {"4k3/8/8/8/7Q/8/8/3R2K1 b - - 0 1", 1},
        // Two files away: nothing.
        {"4k3/8/8/8/8/8/8/2R3K1 b - - 0 1", 0},
        // The walk passes own pieces and stops at an enemy one.
        {"4k3/8/8/8/4N3/8/8/4R1K1 b - - 0 1", 1},
        {"4k3/8/4n3/8/4N3/8/8/4R1K1 b - - 0 1", 0},
        // The rook walks past the queen (1 + 1); the queen attacks e8 unopposed (2).
        {"4k3/8/8/8/4Q3/8/8/4R1K1 b - - 0 1", 2 + 2},
        // The rook attacks e8 (1); the queen walks past it (1) and arrives (2, once).
        {"4k3/8/8/8/8/8/4R3/4Q1K1 b - - 0 1", 1 + 1 + 2},
        // A queen whose attack is matched by a defender still walks up and arrives.
        {"4k3/3b4/8/8/8/8/8/4Q1K1 b - - 0 1", 2},
    };
    for (const TermCase& c : cases) {
        SCOPED_TRACE(c.fen);
        const PieceTerms t = pieceTerms(c.fen);
        EXPECT_EQ(t.pressureWhite, uint32_t(c.expected));
        EXPECT_EQ(t.pressureBlack, 0u);
        EXPECT_EQ(t.queens, 0);
        const PieceTerms m = pieceTerms(mirrorFEN(c.fen));
        EXPECT_EQ(m.pressureBlack, uint32_t(c.expected));
        EXPECT_EQ(m.pressureWhite, 0u);
    }
}

// Pins: MaterialScale of the pinned side's material index times the table entry of the
// pattern, over 10. Black's pins are the exact mirror, every bit of the pattern included.
TEST(RookLines, PinsAndSkewers) {
    const TermCase cases[] = {
        // e1-e5-e8: the king behind a knight that d6 defends, white to move: pattern
        // 2 + 8 + 64 = 74, 16 * 30 / 10. Black to move: pattern 10, also 30.
        {"4k3/8/3p4/4n3/8/8/8/4R1K1 w - - 0 1", 48},
        {"4k3/8/3p4/4n3/8/8/8/4R1K1 b - - 0 1", 48},
        // The pinning rook en prise to the b4 bishop: nothing with black to move (42); with
        // white to move pattern 106, 13 * 20 / 10.
        {"4k3/8/3p4/4n3/1b6/8/8/4R1K1 b - - 0 1", 0},
        {"4k3/8/3p4/4n3/1b6/8/8/4R1K1 w - - 0 1", 26},
        // The pinning rook attacked by an enemy rook: pattern 106, 12 * 20 / 10.
        {"4k3/8/3p4/4n3/8/8/8/r3R1K1 w - - 0 1", 24},
        // A bishop in front of the king, en prise to the queen behind which the rook stands:
        // 2 + 8 + 16 + 64 = 90, 16 * 160 / 10; black to move 26, 16 * 75 / 10.
        {"4k3/8/8/4b3/8/8/4Q3/4R1K1 w - - 0 1", 256},
        {"4k3/8/8/4b3/8/8/4Q3/4R1K1 b - - 0 1", 120},
        // The queen with the king behind it, a pawn in between: 3 + 4 + 64 = 71, 11 * 10 / 10.
        {"8/8/8/R1p1q1k1/8/8/8/K7 w - - 0 1", 11},
        // An undefended rook behind a knight (72: 12 * 15 / 10), while black's own knight
        // uncovers its rook on the undefended a1 rook (0: 14 * 5 / 10).
        {"r7/8/8/7k/n7/8/8/R3K3 w - - 0 1", 18 - 7},
        // Defended by its king, the a8 rook is no target.
        {"r7/1k6/8/8/n7/8/8/R3K3 w - - 0 1", -7},
        // Two pieces between: no pin.
        {"4k3/4p3/8/4n3/8/8/8/4R1K1 w - - 0 1", 0},
        // An enemy rook in between is no pin either.
        {"4k3/8/8/4r3/8/8/8/4R1K1 w - - 0 1", 0},
    };
    for (const TermCase& c : cases)
        expectBothColours(c, [](const PieceTerms& t) { return t.rookLines; });
}

// Only the lines where a rook meets the enemy king or an enemy rook are searched: a queen
// behind a knight on a rook's rank, with no king or rook on it, is not.
TEST(RookLines, SearchesOnlyLinesWithTheKingOrARook) {
    EXPECT_EQ(pieceTerms("6k1/8/8/8/R2n2q1/8/8/K7 w - - 0 1").rookLines, 0);
    // With the king on that rank the queen is found, the king right behind it (pattern
    // 3 + 8 + 64 = 75, 11 * 50 / 10).
    EXPECT_EQ(pieceTerms("8/8/8/8/R2n2qk/8/8/K7 w - - 0 1").rookLines, 55);
}

} // namespace
} // namespace vardle::testing
