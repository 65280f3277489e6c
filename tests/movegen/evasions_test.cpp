// Replies to check: the list holds exactly the legal replies (en passant aside), sorted, with the
// counters the search reads.
#include "board/consistency.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vardle {
namespace {

using testing::boardFromFEN;
using testing::handedOut;
using testing::legalMoves;
using testing::moveTexts;
using testing::sortedTexts;

using Texts = std::vector<std::string>;

struct CheckCase {
    const char* name;
    const char* fen;
};

const CheckCase CheckPositions[] = {
    {"rook check with blocks", "4k3/8/8/8/8/4N3/1B6/r3K2R w K - 0 1"},
    {"double check", "4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1"},
    {"double check beside en passant", "8/8/8/4k3/2pP4/5N2/8/4K3 b - d3 0 1"},
    {"pinned rook cannot take", "4k2b/8/8/8/8/1n6/1R6/K7 w - - 0 1"},
    {"pinned bishop cannot block", "4r1k1/8/8/8/8/8/4B3/r3K3 w - - 0 1"},
    {"king steps back along the ray", "4k3/8/8/8/4r3/8/4K3/8 w - - 0 1"},
    {"knight check", "4k3/8/8/8/8/3n4/8/3QK3 w - - 0 1"},
    {"promoting block", "r6K/2P5/8/8/8/8/8/4k3 w - - 0 1"},
    {"promoting capture of the checker", "1r5K/2P5/8/8/8/8/8/4k3 w - - 0 1"},
    {"en passant takes the checker", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1"},
    {"en passant beside an unrelated check", "4k2R/8/8/8/3Pp3/8/8/4K3 b - d3 0 1"},
    {"pawn blocks, single and double", "4k3/8/8/8/r3K3/2P5/1P1P4/8 w - - 0 1"},
    {"black pawn blocks, single and double", "8/1p1p4/2p5/R3k3/8/8/8/4K3 b - - 0 1"},
    {"diagonal queen check", "4k3/8/8/8/1q6/8/P7/R2NK1N1 w - - 0 1"},
    {"pawn check", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1"},
    {"checker defended", "4k3/8/8/8/8/8/3q4/2B1K3 w - - 0 1"},
    // Black king checked along the eighth rank: the square beyond d8 is the index-map cell of
    // d1, which here holds record 12, the code of a black pawn.
    {"eighth rank", "R3k3/pppp1ppp/8/8/8/8/PPPPPPPP/1NBQKB2 b - - 0 1"},
    // White king checked along the first rank: the square below d1 is the index-map cell of
    // c8, which here holds record 4, the code of a white pawn.
    {"first rank", "2B1k3/8/8/8/8/8/PPPP4/r3K3 w - - 0 1"},
    {"middlegame check", "r3k2r/p1pp1pb1/bn2Qnp1/2qPN3/1p2P3/2N5/PPPBBPPP/R3K2R b KQkq - 3 2"},
};

bool keepsKingSafe(CVBoard& board, Move m) {
    board.makeMove(m);
    bool safe = !board.canCaptureKing();
    board.unmakeMove();
    return safe;
}

TEST(Evasions, ListTheLegalRepliesAndNothingElse) {
    for (const CheckCase& c : CheckPositions) {
        auto board = boardFromFEN(c.fen);
        ASSERT_TRUE(board->inCheck()) << c.name;
        std::vector<int16_t> scores;
        std::vector<Move> evasions = handedOut(*board, false, &scores);
        std::vector<Move> legal = legalMoves(*board);

        std::vector<Move> legalEvasions;
        for (Move m : evasions) {
            if (keepsKingSafe(*board, m))
                legalEvasions.push_back(m);
            else
                EXPECT_TRUE(m.isEnPassant()) << c.name << ": " << testing::moveText(m);
        }
        EXPECT_EQ(sortedTexts(legalEvasions), sortedTexts(legal)) << c.name;
        Texts texts = sortedTexts(evasions);
        EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end()) << c.name;

        // Counters: good replies lead, then the neutral band (scored 0), then the bad ones.
        const PlyRecord& r = *board->pPly;
        EXPECT_EQ(r.nEvasions, int(evasions.size())) << c.name;
        ASSERT_LE(r.nGoodEvasions + r.nNeutralEvasions, r.nEvasions) << c.name;
        for (int i = 0; i < int(scores.size()); ++i) {
            if (i < r.nGoodEvasions)
                EXPECT_GT(scores[i], 10) << c.name;
            else if (i < r.nGoodEvasions + r.nNeutralEvasions)
                EXPECT_EQ(scores[i], 0) << c.name;
            else
                EXPECT_LT(scores[i], -10) << c.name;
        }
        int kingMoves = int(std::count_if(legal.begin(), legal.end(), [&](Move m) {
            return m.from == board->kingSquare[board->side];
        }));
        EXPECT_EQ(r.nSafeKingSquares, kingMoves) << c.name;
        EXPECT_EQ(checkConsistency(*board), "") << c.name;
    }
}

// Only captures, king captures and promotions to queen or knight; the count of safe king squares
// still includes the quiet steps.
TEST(Evasions, CapturesOnly) {
    for (const CheckCase& c : CheckPositions) {
        auto board = boardFromFEN(c.fen);
        ASSERT_TRUE(board->inCheck()) << c.name;
        std::vector<Move> legal = legalMoves(*board);
        std::vector<Move> expected;
        for (Move m : legal) {
            bool promotion = m.isPromotion();
            PieceCode type = typeOf(m.piece);
            if ((m.isCapture() || promotion) && (!promotion || type == Queen || type == Knight))
                expected.push_back(m);
        }
        std::vector<Move> evasions = handedOut(*board, true);
        std::vector<Move> legalEvasions;
        for (Move m : evasions)
            if (keepsKingSafe(*board, m)) legalEvasions.push_back(m);
        EXPECT_EQ(sortedTexts(legalEvasions), sortedTexts(expected)) << c.name;

        int kingMoves = int(std::count_if(legal.begin(), legal.end(), [&](Move m) {
            return m.from == board->kingSquare[board->side];
        }));
        EXPECT_EQ(board->pPly->nSafeKingSquares, kingMoves) << c.name;
    }
}

TEST(Evasions, DoubleCheckAllowsOnlyKingMoves) {
    for (const char* fen :
         {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", "8/8/8/4k3/2pP4/5N2/8/4K3 b - d3 0 1"}) {
        auto board = boardFromFEN(fen);
        std::vector<Move> evasions = handedOut(*board);
        EXPECT_FALSE(evasions.empty()) << fen;
        for (Move m : evasions) {
            EXPECT_EQ(m.from, board->kingSquare[board->side]) << fen << testing::moveText(m);
            EXPECT_FALSE(m.isEnPassant()) << fen;
        }
    }
}

TEST(Evasions, SpecificReplies) {
    struct Case {
        const char* fen;
        Texts moves; // in handed-out order
    };
    const Case cases[] = {
        // The king may not step back along the rook's ray, though the table does not mark e1.
        {"4k3/8/8/8/4r3/8/4K3/8 w - - 0 1", {"e2d3", "e2f3", "e2d1", "e2f1", "e2d2", "e2f2"}},
        // A knight check cannot be blocked.
        {"4k3/8/8/8/8/3n4/8/3QK3 w - - 0 1", {"d1d3", "e1d2", "e1f1", "e1e2"}},
        // The pinned rook does not take the knight.
        {"4k2b/8/8/8/8/1n6/1R6/K7 w - - 0 1", {"a1a2", "a1b1"}},
        {"R3k3/pppp1ppp/8/8/8/8/PPPPPPPP/1NBQKB2 b - - 0 1", {"e8e7"}},
        {"2B1k3/8/8/8/8/8/PPPP4/r3K3 w - - 0 1", {"e1f2", "e1e2"}},
        {"r6K/2P5/8/8/8/8/8/4k3 w - - 0 1",
         {"h8g7", "h8h7", "c7c8q", "c7c8r", "c7c8b", "c7c8n"}}, // the blocks lose the piece
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(moveTexts(handedOut(*board)), c.moves) << c.fen;
    }
}

// King steps are scored by the enemy sliders and knights bearing on the squares around them;
// the scores stay in the neutral band and are then set to 0.
TEST(Evasions, KingSafetyScoreAndCounters) {
    auto board = boardFromFEN("4k3/8/8/8/8/3n4/8/4K3 w - - 0 1");
    board->prepareMoves(false);
    const PlyRecord& r = *board->pPly;
    // Before zeroing, d2 and f1 scored 1 (no knight near), d1 and e2 scored -1 (two knight
    // squares each covered by the d3 knight); the stable sort keeps generation order.
    EXPECT_EQ(moveTexts(std::vector<Move>(r.moves, r.moves + r.moveCount)),
              (Texts{"e1d2", "e1f1", "e1e2", "e1d1"}));
    EXPECT_EQ(r.nEvasions, 4);
    EXPECT_EQ(r.nGoodEvasions, 0);
    EXPECT_EQ(r.nNeutralEvasions, 4);
    EXPECT_EQ(r.nSafeKingSquares, 4);

    // A winning capture of the checker is good; a losing one comes last, below the band.
    auto good = boardFromFEN("4k3/8/8/8/8/3n4/8/3QK3 w - - 0 1");
    std::vector<int16_t> scores;
    std::vector<Move> moves = handedOut(*good, false, &scores);
    EXPECT_EQ(testing::moveText(moves.front()), "d1d3");
    EXPECT_EQ(scores.front(), 340);
    EXPECT_EQ(good->pPly->nGoodEvasions, 1);
    EXPECT_EQ(good->pPly->nNeutralEvasions, 3);

    auto bad = boardFromFEN("4k3/8/8/8/2b5/3n4/8/3QK3 w - - 0 1");
    scores.clear();
    moves = handedOut(*bad, false, &scores);
    EXPECT_EQ(testing::moveText(moves.back()), "d1d3");
    EXPECT_EQ(scores.back(), 340 - 1051);
    EXPECT_EQ(bad->pPly->nGoodEvasions, 0);
    EXPECT_EQ(bad->pPly->nNeutralEvasions, bad->pPly->nEvasions - 1);
}

TEST(Evasions, KillerAndExcludedMoveAreFilteredToo) {
    auto board = boardFromFEN("4k3/8/8/8/8/3n4/8/3QK3 w - - 0 1");
    const Move kingStep{0x40, King, 0x31, Empty};
    board->pPly->killer = kingStep;
    board->prepareMoves(false);
    board->pPly->excludedMove = Move{0x30, Queen, 0x32, FlagCapture | (Knight | BlackBit)};
    Texts moves;
    for (Move m = board->nextMove(); !(m == NoMove); m = board->nextMove())
        moves.push_back(testing::moveText(m));
    EXPECT_EQ(moves, (Texts{"e1d2", "e1f1", "e1e2"}));
    EXPECT_EQ(board->pPly->killer, NoMove); // handed out in its place
}

} // namespace
} // namespace vardle
