// The pawn record: square values, doubled and isolated pawns, the weak-pawn tests, passed
// pawns, holes and square colours. Every case is also checked with the colours exchanged.
#include "eval_fixture.h"
#include "support/board_helpers.h"

#include <string>

namespace vardle::testing {
namespace {

struct PawnCase {
    const char* name;
    const char* fen;
    int score;
    const char* passedWhite;
    const char* weakWhite;
    const char* passedBlack;
    const char* weakBlack;
};

const PawnCase pawnCases[] = {
    {"lone e4: table 9, isolated 19", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", -10, "e4", "e4", "-", "-"},
    // 6 + 9, each pays doubled 13 and isolated 19.
    {"doubled and isolated d3 d4", "4k3/8/8/8/3P4/3P4/8/4K3 w - - 0 1", -49, "d4", "d3 d4", "-",
     "-"},
    {"no pawns", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, "-", "-", "-", "-"},
    {"c2 comes up to c3 for d4; c2 pushes beside d4", "4k3/8/8/8/3P4/8/2P5/4K3 w - - 0 1", 9,
     "c2 d4", "-", "-", "-"},
    // 9 for d4; -7 and +10 (isolated) for b4.
    {"b4 guards c3 and blocks the double step", "4k3/8/8/8/1p1P4/8/2P5/4K3 w - - 0 1", 12, "d4",
     "c2 d4", "-", "b4"},
    {"b2 supports the advance to c3", "4k3/8/8/8/1p1P4/8/1PP5/4K3 w - - 0 1", 12, "d4", "-", "-",
     "b4"},
    {"defended and beside", "4k3/8/8/8/3P4/2P5/8/4K3 w - - 0 1", 13, "c3 d4", "-", "-", "-"},
    {"d2 double-steps to defend e5", "4k3/8/8/4P3/8/8/3P4/4K3 w - - 0 1", 12, "d2 e5", "d2", "-",
     "-"},
    {"c4 guards d3: d2 cannot come", "4k3/8/8/4P3/2p5/8/3P4/4K3 w - - 0 1", 16, "e5", "d2 e5", "-",
     "c4"},
    {"e2 holds d3 with c4 guarding", "4k3/8/8/4P3/2p5/8/3PP3/4K3 w - - 0 1", -10, "e5", "-", "-",
     "c4"},
    {"e2 comes up to e3 for d4", "4k3/8/8/8/3P4/8/4P3/4K3 w - - 0 1", 9, "d4 e2", "-", "-", "-"},
    {"f4 guards e3", "4k3/8/8/8/3P1p2/8/4P3/4K3 w - - 0 1", 13, "d4", "d4 e2", "-", "f4"},
    {"e2 double-steps to defend d5", "4k3/8/8/3P4/8/8/4P3/4K3 w - - 0 1", 12, "d5 e2", "e2", "-",
     "-"},
    {"f4 guards e3 on the double step", "4k3/8/8/3P4/5p2/8/4P3/4K3 w - - 0 1", 16, "d5", "d5 e2",
     "-", "f4"},
    {"d4 steps up beside c5", "4k3/8/8/2P5/3P4/8/8/4K3 w - - 0 1", 19, "c5 d4", "-", "-", "-"},
    {"e6 guards d5", "4k3/8/4p3/2P5/3P4/8/8/4K3 w - - 0 1", 32, "c5", "d4", "-", "e6"},
    {"d2 double-steps beside e4", "4k3/8/8/8/4P3/8/3P4/4K3 w - - 0 1", 9, "d2 e4", "-", "-", "-"},
    {"c5 guards d4", "4k3/8/8/2p5/4P3/8/3P4/4K3 w - - 0 1", 16, "e4", "d2", "-", "c5"},
    // Record 4 is the b8 knight, and 4 is a white pawn's code: the square two ranks below d2
    // lies off the board where the b8 record index is kept, and must not read as a pawn.
    {"off the board is no pawn", "1N2k3/8/8/8/7P/8/3P2PP/4K3 w - - 0 1", -26, "d2 g2 h4", "d2", "-",
     "-"},
};

TEST(PawnStructure, RecordsOfPawnCases) {
    for (const PawnCase& c : pawnCases) {
        for (bool mirrored : {false, true}) {
            const std::string fen = mirrored ? mirrorFEN(c.fen) : std::string(c.fen);
            SCOPED_TRACE(std::string(c.name) + ": " + fen);
            EvalSetup setup(fen.c_str());
            const PawnRecord r = pawnRecord(setup);
            const Bitboard passedWhite = mirrored ? mirrorSet(r.passedBlack) : r.passedWhite;
            const Bitboard weakWhite = mirrored ? mirrorSet(r.weakBlack) : r.weakWhite;
            const Bitboard passedBlack = mirrored ? mirrorSet(r.passedWhite) : r.passedBlack;
            const Bitboard weakBlack = mirrored ? mirrorSet(r.weakWhite) : r.weakBlack;
            EXPECT_EQ(mirrored ? -r.score : r.score, c.score);
            EXPECT_EQ(squareSetText(passedWhite), c.passedWhite);
            EXPECT_EQ(squareSetText(weakWhite), c.weakWhite);
            EXPECT_EQ(squareSetText(passedBlack), c.passedBlack);
            EXPECT_EQ(squareSetText(weakBlack), c.weakBlack);
        }
    }
}

// Ranks 2 to 4 of all files (white), 7 to 5 (black), less the squares given.
Bitboard holesExcept(Colour c, const char* squares) {
    Bitboard holes = 0;
    for (int f = 0; f < 8; ++f)
        for (int rank : {1, 2, 3}) holes |= SquareBit[makeSquare(f, c == White ? rank : 7 - rank)];
    for (const char* s = squares; *s; s += (s[2] ? 3 : 2)) holes &= ~SquareBit[sq(s)];
    return holes;
}

TEST(PawnStructure, Holes) {
    const struct {
        const char* fen;
        const char* notWhiteHoles;
        const char* notBlackHoles;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", ""},
        // A pawn on its second rank guards the third and fourth ranks of the files beside it.
        {"4k3/3p4/8/8/8/8/3P4/4K3 w - - 0 1", "c3 c4 d2 e3 e4", "c5 c6 d7 e5 e6"},
        // One on the third rank only the fourth.
        {"4k3/8/2p5/8/8/2P5/8/4K3 w - - 0 1", "b4 c3 d4", "b5 c6 d5"},
        {"4k3/8/8/8/8/8/P6P/4K3 w - - 0 1", "a2 b3 b4 g3 g4 h2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        EvalSetup setup(c.fen);
        const PawnRecord r = pawnRecord(setup);
        EXPECT_EQ(squareSetText(r.whiteHoles), squareSetText(holesExcept(White, c.notWhiteHoles)));
        EXPECT_EQ(squareSetText(r.blackHoles), squareSetText(holesExcept(Black, c.notBlackHoles)));
    }
}

// a1 is dark.
TEST(PawnStructure, SquareColours) {
    EvalSetup setup("4k3/pp6/8/8/8/2P5/PP6/4K3 w - - 0 1");
    const PawnRecord r = pawnRecord(setup);
    EXPECT_EQ(r.whiteOnLight, 1); // a2
    EXPECT_EQ(r.whiteOnDark, 2);  // b2 c3
    EXPECT_EQ(r.blackOnLight, 1); // b7
    EXPECT_EQ(r.blackOnDark, 1);  // a7
}

} // namespace
} // namespace vardle::testing
