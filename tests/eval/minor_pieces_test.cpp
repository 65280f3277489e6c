// Knights, bishops, development and the centre, each case checked on the position and on its
// colour-mirrored twin (same value, opposite sign).
#include "eval_fixture.h"
#include "support/board_helpers.h"

namespace vardle::testing {
namespace {

// Square values, the outpost bonus of phase points and the knight lost in the far corner.
TEST(Knights, SquaresOutpostsAndTheCorner) {
    const auto knights = [](const PieceTerms& t) { return t.knights; };
    const TermCase cases[] = {
        // Phase 1. Without black pawns every square of ranks 5..7 is an outpost (+1).
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", -20},
        {"4k3/8/8/8/8/2N5/1N6/4K3 w - - 0 1", 8 + 0},
        {"4k3/8/8/3N4/8/8/8/4K3 w - - 0 1", 8 + 1},
        {"4k3/7N/6N1/8/8/8/8/4K3 w - - 0 1", -5 + 1 + 3 + 1},
        // In the corner in front of an enemy rook's pawn: shut in.
        {"N3k3/p7/8/8/8/8/8/4K3 w - - 0 1", -20 - 130},
        {"4k2N/7p/8/8/8/8/8/4K3 w - - 0 1", -20 - 130},
        {"N3k3/1p6/8/8/8/8/8/4K3 w - - 0 1", -20},
    };
    for (const TermCase& c : cases) expectBothColours(c, knights);
}

// A knight on e5 in black's holes at phase 16: 8 for the square, 16 for the outpost.
TEST(Knights, OutpostInTheEnemyHolesEarnsThePhase) {
    const std::string fen = "rqb1kbqr/pp4pp/8/4N3/8/8/PPPPPPPP/R1BQKB1R w - - 0 1";
    PieceTermsSetup setup(fen);
    ASSERT_EQ(setup.evaluator->mat.phase, 16);
    ASSERT_TRUE(setup.evaluator->pawns.blackHoles & SquareBit[sq("e5")]);
    EXPECT_EQ(setup.run().knights, 24);
    setup.evaluator->pawns.blackHoles = 0;
    EXPECT_EQ(setup.run().knights, 8);
    EXPECT_EQ(pieceTerms(mirrorFEN(fen)).knights, -24);
}

// Bishops: square values, outposts worth half the phase, trapped bishops, the pair, own pawns
// on the bishop's colour, and the enemy pawns it can reach in the bare endgame.
TEST(Bishops, SquaresTrapsPairAndPawns) {
    const auto bishops = [](const PieceTerms& t) { return t.bishops; };
    const TermCase cases[] = {
        // Phase 1 with no pawns: square values only.
        {"4k3/8/8/8/2B5/8/8/4K3 w - - 0 1", 10},
        // The pair on c1 and f1.
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", -10 - 10 + 11},
        // a7 with a b6 pawn that c7 holds: trapped. The phase-1 bonus adds 3 for each of b6
        // and c7 (dark, like a7).
        {"4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", -5 - 130 + 6},
        {"4k3/5p1B/6p1/8/8/8/8/4K3 w - - 0 1", -5 - 130 + 6},
        // An undefended b6 pawn is en prise to the bishop itself: it gets out.
        {"4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", -5 + 3},
        // The a5 pawn wins b6 in spite of c7; the a5 pawn hems the dark bishop in
        // (16 * 1 / 2).
        {"4k3/B1p5/1p6/P7/8/8/8/4K3 w - - 0 1", -5 - 8 + 6},
        // In its corner behind an enemy pawn on the long diagonal (f3 and c3 share the
        // bishop's colour: +3).
        {"4k3/8/8/8/8/5p2/8/4K2B w - - 0 1", -20 - 50 + 3},
        {"4k3/8/8/8/8/2p5/8/B3K3 w - - 0 1", -20 - 50 + 3},
        // Bad bishop at phase 2 (queens on): white's light bishop, two own pawns on light
        // squares, material index 12 (scale 11): 10 - 11 * 2 / 2. Black has no bishop.
        {"3qk3/8/8/8/2B1P3/1P6/8/3QK3 w - - 0 1", 10 - 11},
        // Three own pawns on the colour: 11 * 3 / 2 truncates to 16.
        {"3qk3/8/8/8/2B1P3/1P6/2P5/3QK3 w - - 0 1", 10 - 16},
        // A dark pawn does not hem in a light bishop.
        {"3qk3/8/8/8/2B5/P7/8/3QK3 w - - 0 1", 10},
        // Phase 1: 3 for each black pawn on the bishop's colour (d5 and f5 light, a7 dark).
        {"4k3/p7/8/3p1p2/2B5/8/8/4K3 w - - 0 1", 10 + 6},
        // Both colours of bishops: the pair, no bad bishop, no phase-1 bonus.
        {"4k3/p7/8/3p1p2/2B5/8/8/2B1K3 w - - 0 1", 10 - 10 + 11},
    };
    for (const TermCase& c : cases) expectBothColours(c, bishops);
}

// Bishops of opposite colours set the flag and spare both sides the bad-bishop penalty; with
// bishops of one colour each side pays for its own pawns.
TEST(Bishops, OppositeColours) {
    struct OppositeCase {
        const char* fen;
        int bishops;
        int opposite;
    };
    const OppositeCase cases[] = {
        // c4 light, c5 dark.
        {"3qk3/8/8/2bp1p2/2B1P3/1P6/8/3QK3 w - - 0 1", 10 - 10, 1},
        // c6 light: white pays 11 * 2 / 2, black 11 * 2 / 2 for d5 and f5.
        {"3qk3/8/2b5/3p1p2/2B1P3/1P6/8/3QK3 w - - 0 1", (10 - 11) - (7 - 11), 0},
        // One side without bishops.
        {"3qk3/8/8/3p1p2/2B1P3/1P6/8/3QK3 w - - 0 1", 10 - 11, 0},
        // Black has both colours (c5 dark, d7 light).
        {"3qk3/3b4/8/2bp1p2/2B1P3/1P6/8/3QK3 w - - 0 1", 10 - (10 + 2 + 11), 0},
    };
    for (const OppositeCase& c : cases) {
        for (const std::string& fen : {std::string(c.fen), mirrorFEN(c.fen)}) {
            SCOPED_TRACE(fen);
            const PieceTerms t = pieceTerms(fen);
            EXPECT_EQ(t.bishops, fen == c.fen ? c.bishops : -c.bishops);
            EXPECT_EQ(t.oppositeBishops, c.opposite);
        }
    }
}

// Phase 16 throughout: the king's castling state, minor pieces at home (p n / 2, p m / 3, and
// (n + m) p / 2 more when the queen has left), centre pawns blocked at home (2p). Black's
// untouched camp costs it 16 + 10.
TEST(Development, KingMinorPiecesAndBlockedPawns) {
    const auto development = [](const PieceTerms& t) { return t.development; };
    const int blackAtHome = -16 - 10;
    const TermCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
        // Castled king side: +16; knight b1 and bishop c1 still at home.
        {"rnbqkbnr/pppppppp/8/8/4P3/5N2/PPPPBPPP/RNBQ1RK1 w kq - 0 1", 16 - 8 - 5 - blackAtHome},
        // The king walked to f1 and shuts in the h1 rook.
        {"rnbqkbnr/pppppppp/8/8/4P3/5N2/PPPPBPPP/RNBQ1K1R w kq - 0 1",
         -16 - 25 - 8 - 5 - blackAtHome},
        // Long castling by hand: king b1 beside the a1 rook.
        {"rnbqkbnr/pppppppp/8/8/3P4/2NQ4/PPPBPPPP/RK3BNR w kq - 0 1",
         16 - 25 - 8 - 5 - 16 - blackAtHome},
        // King-side right lost: p / 2; queen-side right lost: p / 4.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qkq - 0 1", -8},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kkq - 0 1", -4},
        // The queen out before the minor pieces: (2 + 2) * 16 / 2 more.
        {"rnbqkbnr/pppppppp/8/7Q/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", -32},
        // A knight in front of the d-pawn.
        {"rnbqkbnr/pppppppp/8/8/8/3N4/PPPPPPPP/R1BQKBNR w KQkq - 0 1", -32 - 8 - 10 - blackAtHome},
    };
    for (const TermCase& c : cases) expectBothColours(c, development);
}

// The weight grows with fewer pieces: one uncontested white attacker of e4 is worth 8 from
// phase 6 on, 8 * 10 / 20 = 4 at phase 1 and 8 * 10 / 12 = 6 at phase 5; a pawn among the
// attackers counts once more.
TEST(CentreControl, WeightsAndScaleByPhase) {
    struct PhaseCase {
        int phase;
        int piece;
        int pawn;
    };
    const PhaseCase cases[] = {{16, 8, 16}, {6, 8, 16}, {5, 6, 13}, {3, 5, 10}, {1, 4, 8}};
    // No piece of the kings-only board reaches the centre; one attacker of e4 is planted in
    // its attack table.
    PieceTermsSetup piece("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    piece.board->attacks[White][sq("e4")] = 1;
    // The f3 pawn takes on e4 and g4, outside the centre.
    PieceTermsSetup pawn("4k3/8/8/8/8/5P2/8/4K3 w - - 0 1");
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.phase);
        piece.evaluator->mat.phase = uint8_t(c.phase);
        pawn.evaluator->mat.phase = uint8_t(c.phase);
        EXPECT_EQ(piece.evaluator->evalCentreControl(), c.piece);
        EXPECT_EQ(pawn.evaluator->evalCentreControl(), c.pawn);
    }
    EXPECT_EQ(pieceTerms(mirrorFEN("4k3/8/8/8/8/5P2/8/4K3 w - - 0 1")).centre, -8);
}

// Real attacks: the e4 pawn holds d5 and f5 (2 each, weights 8 and 4); the two knights
// contest d4 and e5 evenly. 24 at phase 16, 24 * 10 / 20 at phase 1.
TEST(CentreControl, CountsTheAttackTables) {
    const auto centre = [](const PieceTerms& t) { return t.centre; };
    expectBothColours({"4k3/8/2n5/8/4P3/5N2/8/4K3 w - - 0 1", 12}, centre);
    PieceTermsSetup setup("4k3/8/2n5/8/4P3/5N2/8/4K3 w - - 0 1");
    setup.evaluator->mat.phase = 16;
    EXPECT_EQ(setup.evaluator->evalCentreControl(), 24);
}

// Values that come from outside a term's own checks never index past its tables: a phase
// outside 1..5 takes the nearest divisor, a material index above 31 the last scale.
TEST(PieceTerms, TableIndexesStayInRange) {
    PieceTermsSetup setup("4k3/8/2n5/8/4P3/5N2/8/4K3 w - - 0 1");
    CEvaluator& e = *setup.evaluator;
    e.mat.phase = 0;
    EXPECT_EQ(e.evalCentreControl(), 24 * 10 / 20);
    PieceTermsSetup bishop("3qk3/8/8/8/2B1P3/1P6/8/3QK3 w - - 0 1");
    bishop.evaluator->mat.whiteMaterialIndex = 200;
    EXPECT_EQ(bishop.evaluator->evalBishops(), 10 - 7 * 2 / 2);
}

} // namespace
} // namespace vardle::testing
