// The whole evaluation with the colours exchanged: every term of the breakdown, and the pawn
// and king-pawn records behind them, turn into their mirror image.
#include "eval_fixture.h"

#include <string>

namespace vardle::testing {
namespace {

// Openings, middlegames with both kings castled or not, rooks on open files and the seventh,
// pins, outposts and trapped pieces, endgames with passed pawns and pure pawn endings.
//
// Left out: two rooks or two queens of one side on one file at squares the piece lists rank
// alike. They are visited in board order for both colours, so the mirror changes which of them
// comes first, and with it which count as the "remaining" pieces of the rook and queen terms.
const char* const mirrorPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
    "1nk1r1r1/pp2n1pp/4p3/q2pPp1N/b1pP1P2/B1P2R2/2P1B1PP/R2Q2K1 w - - 0 1",
    "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1",
    "2kr1bnr/pbpq4/2n1pp2/3p3p/3P1P1B/2N2N1Q/PPP3PP/2KR1B1R w - - 0 1",
    "2r1nrk1/p2q1ppp/bp1p4/n1pPp3/P1P1P3/2PBB1N1/4QPPP/R4RK1 w - - 0 1",
    "r2q1rk1/4bppp/p2p4/2pP4/3pP3/3Q4/PP1B1PPP/R3R1K1 w - - 0 1",
    "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq - 0 1",
    "8/8/1p1k2p1/p1prp2p/P2n3P/6P1/1P1R1PK1/4R3 b - - 0 1",
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1",
    "6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/3N4 b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
    "2k5/1p3R2/p1p5/P1P5/1P6/5r2/6K1/8 w - - 0 1",
    "8/8/3k4/3p4/8/3PK3/8/8 w - - 0 1",
    "8/5k2/8/2p5/8/3PK3/8/8 w - - 0 40",
    "8/pp3k2/8/2P5/5K2/8/PP6/8 b - - 0 1",
    "4k3/7p/8/8/P7/8/8/4K3 w - - 0 1",
    "1k6/8/8/1K6/P7/8/8/8 w - - 0 1",
    "6k1/4P3/8/8/8/8/8/K7 w - - 0 1",
    "8/6p1/5p2/4p3/P7/1P6/2P5/k1K5 b - - 0 1",
    "4k3/8/8/3PP3/8/8/8/r3K3 b - - 0 1",
    "2r3k1/5pp1/7p/2P5/1P6/P7/5PPP/6K1 w - - 0 1",
    "r3k3/1p6/8/2P5/8/8/8/4K2R w Kq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1b1k2r/ppppnppp/8/4N3/2B5/8/PPP2PPP/RNB1K2R w KQkq - 0 1",
    "6k1/1R3ppp/8/3P4/8/8/r4PPP/6K1 w - - 0 1",
    "1r4k1/6pp/8/8/2b5/8/1B3PPP/3R2K1 b - - 0 1",
    "4k3/8/3p4/4n3/1b6/8/4Q3/4R1K1 w - - 0 1",
    "r3k2r/ppp2ppp/2nq4/4n3/8/2N2Q2/PPP2PPP/R3R1K1 w kq - 0 1",
    // Bishops caught on a7 and at home on a8, a knight lost on h1.
    "b2qk2r/B1p2ppp/1pP2n2/8/4P3/2N2N2/PP3PPP/R2QK2n w Qk - 0 1",
};

// A field of the original and its twin in the mirrored position.
void expectNegated(int original, int mirrored, const char* what) {
    EXPECT_EQ(mirrored, -original) << what;
}

TEST(EvalMirror, EveryTermMirrors) {
    for (const char* fen : mirrorPositions) {
        const std::string image = mirrorFEN(fen);
        SCOPED_TRACE(std::string(fen) + " / " + image);
        EvalSetup original(fen);
        EvalSetup mirrored(image.c_str());
        original.evaluate();
        mirrored.evaluate();
        const EvalBreakdown& a = original.evaluator->breakdown;
        const EvalBreakdown& b = mirrored.evaluator->breakdown;
        ASSERT_FALSE(a.bEarlyDraw) << "a position that reaches the terms";
        EXPECT_EQ(a.bEarlyDraw, b.bEarlyDraw);
        expectNegated(a.material, b.material, "material");
        expectNegated(a.pawnStructure, b.pawnStructure, "pawn structure");
        expectNegated(a.kingPawn, b.kingPawn, "king placement");
        expectNegated(a.pawnEnding, b.pawnEnding, "pawn ending");
        expectNegated(a.passedPawns, b.passedPawns, "passed pawns");
        expectNegated(a.weakPawns, b.weakPawns, "weak pawns");
        expectNegated(a.knights, b.knights, "knights");
        expectNegated(a.bishops, b.bishops, "bishops");
        expectNegated(a.rooks, b.rooks, "rooks");
        expectNegated(a.queens, b.queens, "queens");
        expectNegated(a.kingSafety, b.kingSafety, "king safety");
        expectNegated(a.development, b.development, "development");
        expectNegated(a.centreControl, b.centreControl, "centre control");
        expectNegated(a.rookLines, b.rookLines, "rook lines");
        const CEvaluator& e = *original.evaluator;
        const CEvaluator& f = *mirrored.evaluator;
        EXPECT_EQ(e.nKingAttackWhite, f.nKingAttackBlack) << "pressure on the black king";
        EXPECT_EQ(e.nKingAttackBlack, f.nKingAttackWhite) << "pressure on the white king";
        EXPECT_EQ(e.bOppositeBishops, f.bOppositeBishops) << "opposite bishops";
        expectNegated(a.sum, b.sum, "sum");
        expectNegated(a.unscaled, b.unscaled, "after the endgame corrections");
        expectNegated(a.final, b.final, "final");

        const PawnRecord& p = original.evaluator->pawns;
        const PawnRecord& q = mirrored.evaluator->pawns;
        EXPECT_EQ(p.passedWhite, mirrorSet(q.passedBlack));
        EXPECT_EQ(p.passedBlack, mirrorSet(q.passedWhite));
        EXPECT_EQ(p.weakWhite, mirrorSet(q.weakBlack));
        EXPECT_EQ(p.weakBlack, mirrorSet(q.weakWhite));
        EXPECT_EQ(p.whiteHoles, mirrorSet(q.blackHoles));
        EXPECT_EQ(p.blackHoles, mirrorSet(q.whiteHoles));
        // Turning the board upside down changes every square's colour.
        EXPECT_EQ(p.whiteOnLight, q.blackOnDark);
        EXPECT_EQ(p.whiteOnDark, q.blackOnLight);

        const KingPawnRecord& k = original.evaluator->kingPawn;
        const KingPawnRecord& l = mirrored.evaluator->kingPawn;
        expectNegated(k.scoreMiddlegame, l.scoreMiddlegame, "king-pawn middlegame");
        expectNegated(k.scoreEndgame, l.scoreEndgame, "king-pawn endgame");
        expectNegated(k.shelterWhite, l.shelterBlack, "white shelter");
        expectNegated(k.shelterBlack, l.shelterWhite, "black shelter");
        expectNegated(k.passedBaseWhite, l.passedBaseBlack, "white passed base");
        expectNegated(k.passedBaseBlack, l.passedBaseWhite, "black passed base");
        if (k.pawnEndingScore == DrawnPawnEnding)
            EXPECT_EQ(l.pawnEndingScore, DrawnPawnEnding);
        else
            expectNegated(k.pawnEndingScore, l.pawnEndingScore, "pawn-ending score");
        for (int f = 0; f < 8; ++f)
            EXPECT_EQ(k.fileFlags[f], (l.fileFlags[f] >> 1 | l.fileFlags[f] << 1) & 3) << f;
    }
}

} // namespace
} // namespace vardle::testing
