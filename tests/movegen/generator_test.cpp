// The phased generator: the order of its stages, the killer, the excluded move, captures only,
// and isLegal for moves that were not generated in the position.
#include "board/consistency.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vardle {
namespace {

using testing::boardFromFEN;
using testing::handedOut;
using testing::moveTexts;
using testing::sq;

using Texts = std::vector<std::string>;

// Whole sequences are compared, not sets, so a change in the order of pieces, rays or directions
// fails here even when the same moves come out. The test stores no history values, so the picks by
// history leave the list in generation order.
TEST(Generator, QuietMovesInGenerationOrder) {
    struct Case {
        const char* fen;
        Texts moves;
    };
    // Black's opening list mirrors White's, g8f6 for g1f3 and so on. In the third position the
    // knight on g1 rules out short castling, so only e1c1 closes the list; in the fourth both
    // castlings come, the short one first. The lone queen shows the order of rays: up-right,
    // up-left, up, down-right, down-left, down, right, left.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         {"g1f3", "g1h3", "b1a3", "b1c3", "h2h3", "h2h4", "a2a3", "a2a4", "g2g3", "g2g4",
          "b2b3", "b2b4", "f2f3", "f2f4", "c2c3", "c2c4", "e2e3", "e2e4", "d2d3", "d2d4"}},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
         {"g8f6", "g8h6", "b8a6", "b8c6", "h7h6", "h7h5", "a7a6", "a7a5", "g7g6", "g7g5",
          "b7b6", "b7b5", "f7f6", "f7f5", "c7c6", "c7c5", "e7e6", "e7e5", "d7d6", "d7d5"}},
        // King first, then queen, rooks, minor pieces and pawns; castling last.
        {"4k3/8/8/8/8/8/6P1/R3K1NR w KQ - 0 1",
         {"e1f1", "e1d1", "e1f2", "e1e2", "e1d2", "h1h2", "h1h3", "h1h4", "h1h5", "h1h6",
          "h1h7", "h1h8", "a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8", "a1b1",
          "a1c1", "a1d1", "g1e2", "g1f3", "g1h3", "g2g3", "g2g4", "e1c1"}},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1",
         {"e8f8", "e8d8", "e8f7", "e8e7", "e8d7", "h8h7", "h8h6", "h8h5", "h8h4",
          "h8h3", "h8h2", "h8h1", "h8g8", "h8f8", "a8a7", "a8a6", "a8a5", "a8a4",
          "a8a3", "a8a2", "a8a1", "a8b8", "a8c8", "a8d8", "e8g8", "e8c8"}},
        {"4k3/8/8/3Q4/8/8/8/4K3 w - - 0 1",
         {"e1f1", "e1d1", "e1f2", "e1e2", "e1d2", "d5e6", "d5f7", "d5g8", "d5c6", "d5b7", "d5a8",
          "d5d6", "d5d7", "d5d8", "d5e4", "d5f3", "d5g2", "d5h1", "d5c4", "d5b3", "d5a2", "d5d4",
          "d5d3", "d5d2", "d5d1", "d5e5", "d5f5", "d5g5", "d5h5", "d5c5", "d5b5", "d5a5"}},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(moveTexts(handedOut(*board)), c.moves) << c.fen;
    }
}

// The first five quiet moves are picked by history value, each swapped into place; the rest
// follow in list order.
TEST(Generator, HistoryPicksTheFirstFiveQuietMoves) {
    // A default board holds the starting position, which is why e2e4 can be expected without
    // loading a FEN.
    CVBoard board;
    // The index is target * 128 + colour * 8 + origin. A square keeps its file in the high four
    // bits and its rank, 0 to 7, in the low four, so bit 3 of the origin is free to carry the
    // colour. For White's e2-e4 this gives 0x43 * 128 + 0 + 0x41 = 8576 + 65 = 8641.
    board.historyTable[0x43 * 128 + White * 8 + 0x41] = 50; // e2-e4
    EXPECT_EQ(moveTexts(handedOut(board)).front(), "e2e4");

    // The 50 left on e2-e4 would otherwise beat the values given below, which run only from 6 down
    // to 1.
    board.clearHistory();
    const char* ranked[] = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4"};
    // Six moves get a value but there are only five picks. The sixth, c2c4 with value 1, must
    // therefore stay where the list has it instead of following c2c3.
    for (int i = 0; i < 6; ++i) {
        Square from = sq(ranked[i]);
        // Skipping two characters leaves the target half of the text, "a3" of "a2a3".
        Square to = sq(ranked[i] + 2);
        board.historyTable[to * 128 + White * 8 + from] = uint32_t(6 - i);
        EXPECT_EQ(board.historyValue(to, White, from), uint32_t(6 - i));
    }
    // A pick swaps places with the move at the front of the unpicked part. a2a3 at index 6 changes
    // places with g1f3 at index 0, a2a4 with g1h3, b2b3 with b1a3, b2b4 with b1c3, and c2c3 at
    // index 14 with h2h3. So the tail starts with h2h4, g1f3 and g1h3, and h2h3 turns up only
    // after f2f4. Moving the other entries along instead of swapping would give a different tail.
    const Texts expected = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "h2h4", "g1f3",
                            "g1h3", "g2g3", "g2g4", "b1a3", "b1c3", "f2f3", "f2f4",
                            "h2h3", "c2c4", "e2e3", "e2e4", "d2d3", "d2d4"};
    EXPECT_EQ(moveTexts(handedOut(board)), expected);
}

// Winning captures, then the killer, then the other captures, then the quiet moves.
TEST(Generator, KillerAndExcludedMove) {
    const char* fen = "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1";
    // The fields are origin, piece, target and flags, and squares read file then rank: 0x43 is e4
    // and 0x34 is d5. The flags carry the captured piece's code beside the capture flag.
    const Move capture{0x43, Pawn, 0x34, FlagCapture | (Pawn | BlackBit)};
    const Move kingStep{0x40, King, 0x31, Empty};
    // Nothing stands on e2 here, so this killer has to be turned down against the board, and the
    // moves must then come out as if no killer had been set.
    const Move fromEmptySquare{0x41, King, 0x42, Empty};
    struct Case {
        const char* name;
        Move killer;
        Move excluded;
        Texts moves;
    };
    // As killer, e1d2 moves up from sixth place to second and is missing from its old place, so
    // nothing is tried twice. An excluded move is left out wherever it would have appeared, even
    // when it is the killer too. BlankMove as killer has the same effect as NoMove.
    const Case cases[] = {
        {"no killer", NoMove, NoMove, {"e4d5", "e1f1", "e1d1", "e1f2", "e1e2", "e1d2", "e4e5"}},
        {"quiet killer",
         kingStep,
         NoMove,
         {"e4d5", "e1d2", "e1f1", "e1d1", "e1f2", "e1e2", "e4e5"}},
        {"rejected killer",
         fromEmptySquare,
         NoMove,
         {"e4d5", "e1f1", "e1d1", "e1f2", "e1e2", "e1d2", "e4e5"}},
        {"killer among the captures",
         capture,
         NoMove,
         {"e4d5", "e1f1", "e1d1", "e1f2", "e1e2", "e1d2", "e4e5"}},
        {"excluded capture", NoMove, capture, {"e1f1", "e1d1", "e1f2", "e1e2", "e1d2", "e4e5"}},
        {"excluded quiet", NoMove, kingStep, {"e4d5", "e1f1", "e1d1", "e1f2", "e1e2", "e4e5"}},
        {"excluded killer", kingStep, kingStep, {"e4d5", "e1f1", "e1d1", "e1f2", "e1e2", "e4e5"}},
        {"blank killer",
         BlankMove,
         NoMove,
         {"e4d5", "e1f1", "e1d1", "e1f2", "e1e2", "e1d2", "e4e5"}},
    };
    for (const Case& c : cases) {
        // The killer and the excluded move live in the board's ply record, so a fresh board keeps
        // one case from affecting the next.
        auto board = boardFromFEN(fen);
        board->pPly->killer = c.killer;
        board->prepareMoves(false);
        // This is set after prepareMoves, which therefore cannot have seen it: the exclusion has
        // to act while moves are being handed out.
        board->pPly->excludedMove = c.excluded;
        Texts moves;
        std::vector<int16_t> scores;
        for (;;) {
            // The zero matters because getNextMove does not write the score for a move picked by
            // history; without it an indeterminate value would be stored below.
            int16_t score = 0;
            Move m = board->getNextMove(score);
            if (m == NoMove) break;
            moves.push_back(testing::moveText(m));
            scores.push_back(score);
        }
        EXPECT_EQ(moves, c.moves) << c.name;
        // The winning capture e4d5 takes index 0, so the killer's fixed score of 30000 is expected
        // at index 1. When the same move is also excluded, no killer is handed out and there is
        // nothing to check.
        if (c.killer == kingStep && !(c.excluded == kingStep)) {
            EXPECT_EQ(scores[1], 30000);
        }
        if (c.killer == capture) {
            EXPECT_EQ(scores[0], 100); // handed out as a capture, with its exchange value
            // The capture has already gone out in its own stage, so the killer is cleared and
            // cannot come a second time.
            EXPECT_EQ(board->pPly->killer, NoMove);
        }
    }
}

// A move picked by history leaves the score where the previous move put it: a sentinel
// survives, and after the killer (30000) the picks still read 30000.
TEST(Generator, HistoryPicksLeaveTheScoreUnwritten) {
    // Because d2-d4 is the last move generated, taking it out as killer leaves the five moves that
    // the picks will return undisturbed.
    for (Move killer : {NoMove, Move{0x31, Pawn, 0x33, Empty}}) { // d2-d4 comes last
        CVBoard board;
        board.pPly->killer = killer;
        board.prepareMoves(false);
        int16_t score = -777;
        if (!(killer == NoMove)) {
            EXPECT_EQ(board.getNextMove(score), killer);
            EXPECT_EQ(score, 30000);
        }
        // This is -777 on the pass without a killer and 30000 on the pass with one.
        const int16_t before = score;
        // Five is the number of history picks. The loop stops there, since the unwritten score is
        // promised only for those picks and not for the quiet moves after them.
        for (int pick = 0; pick < 5; ++pick) {
            EXPECT_FALSE(board.getNextMove(score) == NoMove);
            EXPECT_EQ(score, before) << "pick " << pick;
        }
    }
}

// The pawn on c6 defends d5, so the capture is worth 100 - 1051 = -951 and belongs among the
// losing captures, which come after the killer. As killer it is handed out first, there being no
// winning capture, and the later capture stage has to skip it.
TEST(Generator, LosingCaptureAsKillerComesOnce) {
    auto board = boardFromFEN("4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1");
    const Move queenTakes{0x30, Queen, 0x34, FlagCapture | (Pawn | BlackBit)};
    board->pPly->killer = queenTakes;
    std::vector<int16_t> scores;
    std::vector<Move> moves = handedOut(*board, false, &scores);
    // moves[0] and scores[0] are read next, so an empty list must end the test here.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0], queenTakes);
    EXPECT_EQ(scores[0], 30000);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), queenTakes), 1);
}

TEST(Generator, CapturesOnly) {
    // Only quiet moves: nothing, and the killer is not offered either.
    CVBoard board;
    // The knight move g1-f3 is playable in the starting position, so an empty list shows that the
    // killer stage is skipped and not that the killer was rejected.
    board.pPly->killer = Move{0x60, Knight, 0x52, Empty};
    EXPECT_TRUE(handedOut(board, true).empty());

    auto kiwipete =
        boardFromFEN("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    std::vector<Move> captures = handedOut(*kiwipete, true);
    EXPECT_EQ(captures.size(), 8u);
    // White also has quiet moves and both castlings in this position; the size test alone would
    // not show one of them standing in for a capture.
    for (Move m : captures) EXPECT_TRUE(m.isCapture()) << testing::moveText(m);
}

TEST(Generator, PromotionsInTheCaptureStage) {
    // The pawn on b7 can take the undefended rook on a8 or step to b8, where that rook attacks it.
    auto board = boardFromFEN("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    std::vector<int16_t> scores;
    Texts all = moveTexts(handedOut(*board, false, &scores));
    // Without eight entries the ranges up to begin() + 8 below would run past the end.
    ASSERT_GE(all.size(), 8u);
    const Texts promotions = {"b7a8q", "b7a8r", "b7a8b", "b7a8n",
                              "b7b8q", "b7b8r", "b7b8b", "b7b8n"};
    EXPECT_EQ(Texts(all.begin(), all.begin() + 8), promotions);
    // With a rook worth 595 and a pawn 100, taking on a8 and making a queen gives 595 + 1051 - 100
    // = 1546, a rook 595 + 595 - 100 = 1090, and a bishop or knight 595 + 340 - 100 = 835. On b8
    // the new piece is lost at once, so just the pawn's 100 is lost whatever it became. Equal
    // values keep the order queen, rook, bishop, knight.
    const std::vector<int16_t> values = {1546, 1090, 835, 835, -100, -100, -100, -100};
    EXPECT_EQ(std::vector<int16_t>(scores.begin(), scores.begin() + 8), values);

    // In captures-only mode the rook and bishop promotions are dropped, while the promotions to
    // queen and knight stay even when they capture nothing, as on b8.
    const Texts capturesOnly = {"b7a8q", "b7a8n", "b7b8q", "b7b8n"};
    EXPECT_EQ(moveTexts(handedOut(*board, true)), capturesOnly);

    auto black = boardFromFEN("4k3/8/8/8/8/8/6p1/4K2R b - - 0 1");
    const Texts blackPromotions = {"g2h1q", "g2h1n", "g2g1q", "g2g1n"};
    EXPECT_EQ(moveTexts(handedOut(*black, true)), blackPromotions);
}

// Captures come most valuable victim first, least valuable attacker first, before sorting.
TEST(Generator, EqualCapturesKeepVictimAndAttackerOrder) {
    // The rook on e5 is undefended, so both captures there win 595. On c5 both win 340: the rook
    // could retake, but White would take it in turn, so Black does better to stop. Each pair is a
    // tie, which the sort must leave with the pawn ahead of the knight.
    auto board = boardFromFEN("4k3/8/8/2n1r3/3P4/1N3N2/8/7K w - - 0 1");
    std::vector<int16_t> scores;
    std::vector<Move> moves = handedOut(*board, true, &scores);
    EXPECT_EQ(moveTexts(moves), (Texts{"d4e5", "f3e5", "d4c5", "b3c5"}));
    for (size_t i = 0; i < moves.size(); ++i)
        EXPECT_EQ(scores[i], board->exchangeValue(moves[i])) << testing::moveText(moves[i]);
}

// The files a and h matter because there only one neighbouring square can hold a capturing pawn;
// the other lies off the board. With pawns on both sides of the target, the one on the lower file
// is listed first.
TEST(Generator, EnPassantOnEveryFile) {
    struct Case {
        const char* fen;
        Texts captures;
    };
    const Case cases[] = {
        {"4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1", {"b5a6"}},
        {"4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 1", {"g5h6"}},
        {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", {"c5d6", "e5d6"}},
        {"4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1", {"b4a3"}},
        {"4k3/8/8/8/6pP/8/8/4K3 b - h3 0 1", {"g4h3"}},
        {"4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 1", {"c4d3", "e4d3"}},
        // A square the side to move cannot take on is dropped when the position is loaded.
        {"4k3/8/8/pP6/8/8/8/4K3 b - a6 0 1", {}},
        {"4k3/8/8/8/Pp6/8/8/4K3 w - a3 0 1", {}},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        Texts found;
        // En passant belongs to the capture stage, so a captures-only list must already hold it.
        // Other moves are ignored here, which lets the expected lists name en passant alone.
        for (Move m : handedOut(*board, true)) {
            if (m.isEnPassant()) {
                // The low four bits name the captured pawn: 12, a black pawn, when White takes,
                // and 4, a white pawn, when Black takes.
                EXPECT_EQ(m.flags, board->side == White ? 0xCC : 0xC4);
                found.push_back(testing::moveText(m));
            }
        }
        EXPECT_EQ(found, c.captures) << c.fen;
    }
}

// Castling needs the right, empty squares between king and rook, and no attack on the king's
// square, the square it crosses or the one it lands on. An attack on the rook, or on b1 or b8,
// does not matter, though a piece standing on b1 or b8 still blocks the long side.
TEST(Generator, CastlingOnlyThroughSafeEmptySquares) {
    struct Case {
        const char* fen;
        bool kingSide;
        bool queenSide;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", true, false},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},  // f1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true}, // g1 attacked
        {"4k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},   // only the rook is attacked
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},  // d1 attacked
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false}, // c1 attacked
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},  // b1 may be attacked
        {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false},
        {"4k3/8/8/8/8/8/8/R2QKB1R w KQ - 0 1", false, false},
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, false}, // in check: evasions only
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", false, true},
        {"r3k2r/8/8/8/8/8/8/2R1K3 b kq - 0 1", true, false},
        {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", true, true},
        {"rn2k1nr/8/8/8/8/8/8/4K3 b kq - 0 1", false, false},
        {"r3k2r/8/8/8/8/8/8/4R1K1 b kq - 0 1", false, false},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        // The list is taken as handed out, with no filter that makes each move and looks at the
        // king, so the generator itself must refuse castling across an attacked square.
        std::vector<Move> moves = handedOut(*board);
        bool white = board->side == White;
        Move shortCastle = white ? WhiteCastleShort : BlackCastleShort;
        Move longCastle = white ? WhiteCastleLong : BlackCastleLong;
        // Counting instead of searching also catches a castling move that is listed twice.
        EXPECT_EQ(std::count(moves.begin(), moves.end(), shortCastle), c.kingSide ? 1 : 0) << c.fen;
        EXPECT_EQ(std::count(moves.begin(), moves.end(), longCastle), c.queenSide ? 1 : 0) << c.fen;
    }
}

// The most moves a legal position has: every one is listed, once.
TEST(Generator, ListHoldsTheLargestMoveCount) {
    auto board = boardFromFEN("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    std::vector<Move> moves = handedOut(*board);
    // The set is needed besides the size: a list with one move repeated and another lost would
    // still hold 218 entries.
    std::set<uint32_t> distinct;
    for (Move m : moves) distinct.insert(m.word());
    EXPECT_EQ(moves.size(), 218u);
    EXPECT_EQ(distinct.size(), 218u);
    // Equal counts also mean that no move handed out here leaves White's king to be taken.
    EXPECT_EQ(testing::legalMoves(*board).size(), 218u);
    EXPECT_LE(218, MaxMoves);
    EXPECT_EQ(checkConsistency(*board), "");
}

// A caller must stop at the first NoMove. One more call still returns NoMove, but it also writes
// an error line naming the phase the generator has reached.
TEST(Generator, CallAfterTheLastMoveReportsTheBadPhase) {
    auto board = boardFromFEN("7k/8/8/8/8/8/8/K7 w - - 0 1");
    // The moves themselves do not matter; running through them brings the generator to its end. It
    // happens before the capture of stderr begins, so the text compared comes from the extra call
    // alone.
    handedOut(*board);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(board->nextMove(), NoMove);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CVBoard::getNextMove: bad MGPhase 7\n");
}

// The expected answer is that of isLegal, which is looser than the rules of chess. It asks whether
// a well-formed move fits this board, so g1-g5 by a knight or e1-e3 by a king passes.
struct LegalCase {
    const char* fen;
    Move move;
    bool legal;
};

// A move has to match the board in its mover, the side to move, its victim or empty target and,
// for sliders and double pawn steps, the squares between. The last three cases start from the
// empty square d1 with piece codes that are no piece. For Empty, comparing the code with the
// square would find a match, so the code itself must be refused as well.
TEST(IsLegal, MovesFromAnotherPosition) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    // Here the e2 pawn can take on d3 or advance two squares, the a1 rook has a clear line to d1,
    // and the h1 rook is shut in by the knight on g1.
    const char* open = "4k3/8/8/4n3/8/3p4/4P3/R3K1NR w K - 0 1";
    const LegalCase cases[] = {
        {start, Move{0x61, Knight, 0x52, Empty}, false}, // g2 holds a pawn
        {start, Move{0x60, Knight, 0x52, Empty}, true},
        {start, Move{0x60, Knight, 0x64, Empty}, true},  // knight geometry is not checked
        {start, Move{0x60, Knight, 0x41, Empty}, false}, // e2 is not empty
        {start, Move{0x41, Pawn, 0x43, Empty}, true},
        {start, Move{0x88, Knight, 0x52, Empty}, false},            // from off the board
        {start, Move{0x67, Knight | BlackBit, 0x55, Empty}, false}, // not white's move
        {open, Move{0x41, Pawn, 0x43, Empty}, true},
        {open, Move{0x43, Pawn, 0x45, Empty}, false},
        {open, Move{0x41, Pawn, 0x32, FlagCapture | (Pawn | BlackBit)}, true},
        {open, Move{0x41, Pawn, 0x32, FlagCapture | (Knight | BlackBit)}, false}, // wrong victim
        {open, Move{0x60, Knight, 0x44, FlagCapture | (Knight | BlackBit)}, true},
        {open, Move{0x60, Knight, 0x44, Empty}, false}, // e5 is not empty
        {open, Move{0x00, Rook, 0x07, Empty}, true},
        {open, Move{0x00, Rook, 0x30, Empty}, true},
        {open, Move{0x00, Rook, 0x21, Empty}, false}, // not on one line
        {open, Move{0x70, Rook, 0x40, Empty}, false}, // e1 is occupied
        {open, Move{0x70, Rook, 0x30, Empty}, false}, // through the king and the knight
        {"4k3/8/8/8/8/4N3/4P3/4K3 w - - 0 1", Move{0x41, Pawn, 0x43, Empty}, false},
        {"4k3/8/8/8/8/4N3/4P3/4K3 w - - 0 1", Move{0x41, Pawn, 0x42, Empty}, false},
        {"4k3/4p3/4N3/8/8/8/8/4K3 b - - 0 1", Move{0x46, Pawn | BlackBit, 0x44, Empty}, false},
        {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", Move{0x46, Pawn | BlackBit, 0x44, Empty}, true},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", Move{0x00, Queen, 0x77, Empty}, true},
        {"4k3/8/8/8/8/8/1N6/Q3K3 w - - 0 1", Move{0x00, Queen, 0x77, Empty}, false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", Move{0x40, King, 0x42, Empty}, true}, // any king step
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", Move{0x30, Empty, 0x31, Empty}, false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", Move{0x30, Border, 0x31, Empty}, false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", Move{0x30, InvalidPiece, 0x31, Empty}, false},
    };
    for (const LegalCase& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->isLegal(c.move), c.legal)
            << c.fen << " " << testing::diagnosticText(c.move);
    }
}

// A promotion stores the new piece as its mover, so it cannot be compared with the origin square
// directly: a pawn of the side to move must stand there, and the new piece must have that side's
// colour and be neither pawn nor king. En passant depends on the board's current en passant
// square, so the same e5-d6 is accepted with d6 set and refused without it.
TEST(IsLegal, EnPassantAndPromotion) {
    // One position serves both kinds of move: e5 can take en passant on d6, and the b7 pawn can
    // promote on b8. As a8 is empty, the capturing promotion there must fail until a later case
    // puts a rook on it.
    const char* ep = "4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1";
    const LegalCase cases[] = {
        {ep, Move{0x44, Pawn, 0x35, 0xCC}, true},
        {ep, Move{0x44, Pawn, 0x55, 0xCC}, false}, // not the en passant square
        {ep, Move{0x34, Pawn, 0x35, 0xCC}, false}, // no pawn of that code on d5
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", Move{0x44, Pawn, 0x35, 0xCC}, false},
        {ep, Move{0x16, Queen, 0x17, FlagPromotion | Empty}, true},
        {ep, Move{0x16, Knight, 0x17, FlagPromotion | Empty}, true},
        {ep, Move{0x16, Pawn, 0x17, FlagPromotion | Empty}, false},
        {ep, Move{0x16, King, 0x17, FlagPromotion | Empty}, false},
        {ep, Move{0x16, Queen | BlackBit, 0x17, FlagPromotion | Empty}, false},
        {ep, Move{0x26, Queen, 0x27, FlagPromotion | Empty}, false}, // no pawn on c7
        {ep, Move{0x16, Queen, 0x07, FlagCapture | FlagPromotion | (Rook | BlackBit)}, false},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         Move{0x16, Queen, 0x07, FlagCapture | FlagPromotion | (Rook | BlackBit)}, true},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1",
         Move{0x11, Rook | BlackBit, 0x10, FlagPromotion | Empty}, true},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", Move{0x11, Rook, 0x10, FlagPromotion | Empty}, false},
    };
    for (const LegalCase& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->isLegal(c.move), c.legal)
            << c.fen << " " << testing::diagnosticText(c.move);
    }
}

// These conditions match those for generated castlings, but being in check has to be tested here
// too: the generator turns to evasions in that case, while isLegal is handed the castling move
// directly. The final case has every condition met for Black and fails only because White is to
// move.
TEST(IsLegal, Castling) {
    const LegalCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", WhiteCastleShort, true},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", WhiteCastleLong, true},
        {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", WhiteCastleShort, false},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", WhiteCastleLong, false},
        {"4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", WhiteCastleShort, false},
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", WhiteCastleShort, false},
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", WhiteCastleLong, false},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", WhiteCastleShort, false},
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", WhiteCastleShort, false},
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", WhiteCastleLong, false},
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", WhiteCastleLong, true},
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", WhiteCastleShort, false}, // in check
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", BlackCastleShort, true},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", BlackCastleLong, true},
        {"r3k2r/8/8/8/8/8/8/4K3 b q - 0 1", BlackCastleShort, false},
        {"r3k2r/8/8/8/8/8/8/5R1K b kq - 0 1", BlackCastleShort, false},
        {"r3k2r/8/8/8/8/8/8/2R4K b kq - 0 1", BlackCastleLong, false},
        {"r3k2r/8/8/8/8/8/8/1R5K b kq - 0 1", BlackCastleLong, true},
        {"r1n1k2r/8/8/8/8/8/8/4K3 b kq - 0 1", BlackCastleLong, false},
        {"r3k2r/8/8/8/8/8/8/4R2K b kq - 0 1", BlackCastleLong, false},     // in check
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", BlackCastleShort, false}, // white to move
    };
    for (const LegalCase& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->isLegal(c.move), c.legal)
            << c.fen << " " << testing::diagnosticText(c.move);
    }
}

// Both moves carry the same flags, 0x27, but end on e2 and f8, where no castling puts a king.
// Unlike an ordinary mismatch, which the other cases expect only as false, this one must also
// leave a message naming the move.
TEST(IsLegal, CastlingToAnotherSquareIsReported) {
    struct Case {
        const char* fen;
        Move move;
        const char* message;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", Move{0x40, King, 0x41, 0x27},
         "VBoard: isLegal: illegal castlemove by WKKe1-e2\n"},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", Move{0x47, King | BlackBit, 0x57, 0x27},
         "VBoard: isLegal: illegal castlemove by BKke8-f8\n"},
    };
    for (const Case& c : cases) {
        // The position is loaded before capturing starts, so the text compared holds only what
        // isLegal writes.
        auto board = boardFromFEN(c.fen);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(board->isLegal(c.move));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    }
}

} // namespace
} // namespace vardle
