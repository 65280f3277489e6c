// The evaluation driver: draws found before the terms, the caches, the fifty-move rule, and
// the symmetry of the score under exchanging the colours.
#include "eval/corrections.h"
#include "eval_fixture.h"

#include <string>

namespace vardle::testing {
namespace {

int16_t storedScore(const EvalSetup& setup) {
    int16_t score = 12345;
    EXPECT_TRUE(setup.evaluator->evalTable.probe(setup.board->pState->fullKey, score));
    return score;
}

// Drawn material, both bishop-against-knight endings, both sides to move: 0, and the
// evaluation table remembers 0.
TEST(Evaluate, DrawnPositionsScoreZeroAndAreStored) {
    const char* fens[] = {
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1",     "4k3/8/8/8/8/8/8/4KN2 w - - 0 1",
        "4k3/8/8/8/8/8/8/4KB2 w - - 0 1",    "4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1",
        "2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "4kn2/8/8/8/8/8/8/2B1K3 w - - 0 1",
        "4kb2/8/8/8/8/8/8/1N2K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        for (const std::string& position : {std::string(fen), mirrorFEN(fen)}) {
            SCOPED_TRACE(position);
            EvalSetup setup(position.c_str());
            // A planted entry must be overwritten, not read: bUseHash is off.
            setup.evaluator->evalTable.store(setup.board->pState->fullKey, 555);
            setup.evaluator->bUseHash = 0;
            EXPECT_EQ(setup.evaluate(), 0);
            EXPECT_EQ(storedScore(setup), 0);
        }
    }
}

// Material that can still win is not taken for a draw.
TEST(Evaluate, WinningMaterialIsNotDrawn) {
    EXPECT_GT(EvalSetup("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1").evaluate(), 300);
    EXPECT_LT(EvalSetup("2b1kn2/8/8/8/8/8/8/4K3 w - - 0 1").evaluate(), -300);
    EXPECT_GT(EvalSetup("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1").evaluate(), 0);
}

// Black to move is stalemated in both; only the first has a side with few pieces, so only
// there does the stalemate count.
TEST(Evaluate, StalemateIsAskedOnlyWithFewPieces) {
    EvalSetup few("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    ASSERT_TRUE(few.board->isStalemate());
    EXPECT_EQ(few.evaluate(), 0);
    EXPECT_EQ(storedScore(few), 0);

    EvalSetup many("1B5B/8/3n1n2/R2nkP2/4n1P1/2P3P1/8/K3R3 b - - 0 1");
    ASSERT_TRUE(many.board->isStalemate());
    ASSERT_EQ(many.material().flags & FewPieces, 0);
    EXPECT_GT(many.evaluate(), 300);

    EvalSetup notStalemate("7k/5Q2/6K1/8/8/8/8/8 w - - 0 1");
    EXPECT_GT(notStalemate.evaluate(), 300);
}

// The score fades over the last twenty half-moves and is 0 from the hundredth on (the factor
// never turns negative); the table keeps the unscaled score, so a later hit at another count
// scales afresh. The twin checks that the division truncates toward zero.
TEST(Evaluate, FiftyMoveScalingAfterTheTable) {
    struct Case {
        int halfMoves;
        int twentieths;
    };
    const Case cases[] = {{0, 20}, {80, 20}, {81, 19}, {90, 10},
                          {99, 1}, {100, 0}, {101, 0}, {130, 0}};
    const char* fen = "4k2r/5ppp/8/8/8/8/8/R1B1K3 w - - 0 1";
    for (const std::string& position : {std::string(fen), mirrorFEN(fen)}) {
        EvalSetup setup(position.c_str());
        const int unscaled = setup.evaluate();
        ASSERT_NE(unscaled % 20, 0) << "a score that shows the rounding";
        for (const Case& c : cases) {
            SCOPED_TRACE(position + " at " + std::to_string(c.halfMoves));
            setup.board->pState->fiftyMoves = uint16_t(c.halfMoves);
            EXPECT_EQ(setup.evaluate(), unscaled * c.twentieths / 20);
            EXPECT_EQ(storedScore(setup), unscaled);
        }
    }
}

// The rook and bishop against rook and three pawns is worth 30 on material alone, which the
// scaling turns into 28 at 81 half-moves and 15 at 90.
TEST(Evaluate, FiftyMoveScalingOfAMaterialScore) {
    EXPECT_EQ(scaleForFiftyMoves(30, 81), 28);
    EXPECT_EQ(scaleForFiftyMoves(30, 90), 15);
    EXPECT_EQ(scaleForFiftyMoves(-30, 81), -28);
    EXPECT_EQ(scaleForFiftyMoves(-30, 90), -15);
    EXPECT_EQ(scaleForFiftyMoves(30, 80), 30);
    EXPECT_EQ(scaleForFiftyMoves(-30, 101), 0);
    EXPECT_EQ(scaleForFiftyMoves(32000, 81), 30400) << "no overflow in the product";
}

// A hit in the evaluation table answers without the terms; only the fifty-move rule applies.
TEST(Evaluate, TableHitSkipsTheTerms) {
    EvalSetup setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    setup.evaluator->evalTable.store(setup.board->pState->fullKey, 400);
    EXPECT_EQ(setup.evaluate(), 400);
    EXPECT_TRUE(setup.evaluator->breakdown.bFromTable);
    setup.board->pState->fiftyMoves = 90;
    EXPECT_EQ(setup.evaluate(), 200);
}

// Without tables (never sized, or allocation gave nothing) every call evaluates in full.
TEST(Evaluate, WorksWithoutTables) {
    const char* fen = "r3k2r/pp1n1ppp/2p1pn2/q7/1bPP4/2N1PN2/PP1B1PPP/R2QK2R b KQkq - 1 9";
    EvalSetup withTables(fen);
    auto board = boardFromFEN(fen);
    CEvaluator evaluator(board.get());
    int16_t out = 0;
    EXPECT_EQ(evaluator.evaluate(-31999, 32000, &out), withTables.evaluate());
    EXPECT_EQ(evaluator.evaluate(-31999, 32000, &out), withTables.evaluate());
    EXPECT_EQ(out, withTables.evaluate());
    evaluator.resizeTables(0, 0);
    EXPECT_EQ(evaluator.evaluate(-31999, 32000, &out), withTables.evaluate());
}

// The board is read, never changed: the search relies on its keys and state as they were.
TEST(Evaluate, LeavesTheBoardAsItWas) {
    EvalSetup setup("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    const BoardState before = *setup.board->pState;
    const PawnSummary pawnsBefore = setup.board->pPly->pawns;
    setup.evaluate();
    EXPECT_EQ(setup.board->pState->fullKey, before.fullKey);
    EXPECT_EQ(setup.board->pState->materialKey, before.materialKey);
    EXPECT_EQ(setup.board->pState->balance, before.balance);
    EXPECT_EQ(setup.board->pPly->pawns.nPawns[White], pawnsBefore.nPawns[White]);
    EXPECT_EQ(setup.board->side, White);
}

// A position and its colour-mirrored twin score the same for the side that has the position.
TEST(Evaluate, MirroredPositionsHaveOppositeScores) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "r3k2r/pp1n1ppp/2p1pn2/q7/1bPP4/2N1PN2/PP1B1PPP/R2QK2R b KQkq - 1 9",
        "2r2rk1/pp3ppp/8/3p4/3P4/8/PP3PPP/2RR2K1 w - - 0 25",
        "rnb1k3/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1",
        "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/3QK3 b - - 0 1",
        "rnb1k3/p7/8/8/8/8/8/3QK3 w - - 0 1",
        "4k3/ppp5/8/3n4/8/8/8/2B1KB2 w - - 0 1",
        "4k3/6pp/8/8/8/8/PP6/R2NK3 b - - 0 1",
        "8/5k2/8/2p5/8/3PK3/8/8 w - - 0 40",
        "8/8/4k3/8/2B5/8/3KP3/8 b - - 0 50",
        "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1",
        "1B5B/8/3n1n2/R2nkP2/4n1P1/2P3P1/8/K3R3 b - - 0 1",
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
        "r3k2r/8/8/8/8/8/8/1NB1KB2 w - - 0 1",
    };
    for (const char* fen : fens) {
        EvalSetup original(fen);
        EvalSetup mirrored(mirrorFEN(fen).c_str());
        SCOPED_TRACE(std::string(fen) + " / " + mirrorFEN(fen));
        EXPECT_EQ(mirrored.evaluate(), -original.evaluate());
        original.board->pState->fiftyMoves = mirrored.board->pState->fiftyMoves = 87;
        EXPECT_EQ(mirrored.evaluate(), -original.evaluate());
    }
}

} // namespace
} // namespace vardle::testing
