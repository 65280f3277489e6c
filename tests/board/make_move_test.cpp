// Making and unmaking moves: every derived structure follows the move, and unmake gives back
// exactly the position before it.
#include "board/consistency.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

#include <string>
#include <vector>

namespace vardle {
namespace {

using testing::boardFromFEN;
using testing::findMove;
using testing::listText;
using testing::snapshot;
using testing::snapshotDifference;
using testing::sq;

// White can castle both ways, double-push next to an enemy pawn and capture with several kinds of
// piece here, so one position serves twelve of the cases below.
constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

struct MoveCase {
    const char* fen;
    const char* move;
};

// Plays a move found by the generator; fails the test when the position has no such move.
bool play(CVBoard& board, const char* text) {
    // ASSERT macros need a function returning void, so the failure is reported here and the result
    // is left for the caller to assert on.
    Move m = findMove(board, text);
    EXPECT_NE(m, NoMove) << text;
    if (m == NoMove) return false;
    uint32_t nodes = board.nNodes;
    board.makeMove(m);
    EXPECT_EQ(board.nNodes, nodes + 1);
    return true;
}

// Each case makes one move and takes it back. checkConsistency runs before, between and after, so
// a fault can be tied to loading, making or unmaking; the snapshots then catch a board that is
// consistent but not the one it started as.
TEST(MakeMove, EveryKindOfMoveIsTakenBackExactly) {
    const MoveCase cases[] = {
        {Kiwipete, "e5f7"},
        {Kiwipete, "d5e6"},
        {Kiwipete, "e1g1"},
        {Kiwipete, "e1c1"},
        {Kiwipete, "a2a4"},
        {Kiwipete, "f3f6"},
        {Kiwipete, "e2a6"},
        {Kiwipete, "h1g1"},
        {Kiwipete, "d5d6"},
        {Kiwipete, "f3h3"},
        {Kiwipete, "e1d1"},
        {Kiwipete, "g2h3"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},
        {"4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1", "b5a6"},
        {"4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 1", "g5h6"},
        {"4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1", "b4a3"},
        {"4k3/8/8/8/6pP/8/8/4K3 b - h3 0 1", "g4h3"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n"},
        {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1q"},
        {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2b1r"},
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2"},
        // Knights on the edges and in the corners attack only squares on the board.
        {"n3k2n/8/8/8/8/8/8/N3K2N w - - 0 1", "a1b3"},
        {"n3k2n/8/8/8/8/8/8/N3K2N w - - 0 1", "h1g3"},
        {"n3k2n/8/8/8/8/8/8/N3K2N b - - 0 1", "h8f7"},
        {"4k3/8/8/8/8/1N6/8/4K2n w - - 0 1", "b3a1"},
    };
    for (const MoveCase& c : cases) {
        auto board = boardFromFEN(c.fen);
        ASSERT_EQ(checkConsistency(*board), "") << c.fen;
        const testing::BoardSnapshot before = snapshot(*board);
        Move m = findMove(*board, c.move);
        ASSERT_NE(m, NoMove) << c.fen << " " << c.move;
        board->makeMove(m);
        EXPECT_EQ(checkConsistency(*board), "") << c.fen << " " << c.move;
        EXPECT_EQ(board->pFirstPly->moveMade, m);
        if (m.isCapture()) {
            // The victim's material and count drop; the balance follows.
            int victim = m.isEnPassant() ? Pawn : typeOf(m.captured());
            // side has already passed to the player who lost the piece, so the same index reads
            // the victim's totals before and after.
            EXPECT_EQ(board->pState->material[board->side],
                      before.material[board->side] - PieceValue[victim]);
            EXPECT_EQ(board->pState->nPieces[board->side], before.nPieces[board->side] - 1);
        }
        board->unmakeMove();
        EXPECT_EQ(checkConsistency(*board), "") << c.fen << " " << c.move;
        EXPECT_EQ(snapshotDifference(before, snapshot(*board)), "") << c.fen << " " << c.move;
    }
}

// The key told ahead of a move is the key the move makes, save where the move takes castling
// rights away or leaves an en passant square behind.
TEST(MakeMove, KeyAfterIsTheKeyTheMoveMakes) {
    const char* const fens[] = {
        Kiwipete,
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
        "4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1",
        "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1",
    };
    for (const char* fen : fens) {
        auto board = boardFromFEN(fen);
        std::vector<Move> moves = testing::legalMoves(*board);
        moves.push_back(NullMove);
        // One board serves all the moves of a position, so each unmake has to restore it before
        // the next key is asked for.
        for (Move m : moves) {
            const HashKey told = board->keyAfter(m);
            // Copied now, since after the move pState answers for the new position.
            const CastleRights rights = board->pState->castleRights;
            board->makeMove(m);
            // From the first position e1g1 is passed over because the rights go from 15 to 12, and
            // a2a4 because it leaves a3 behind for the pawn on b4.
            if (board->pState->castleRights == rights && board->pState->epSquare == 0) {
                EXPECT_EQ(told, board->pState->fullKey) << fen << " " << testing::moveText(m);
            }
            board->unmakeMove();
        }
    }
}

TEST(MakeMove, CaptureStoresTheVictimsRecord) {
    auto board = boardFromFEN(Kiwipete);
    // The record number is read while the pawn still stands there. The capture takes that record
    // out of the pawn mask but remembers its number, so unmake can put the same record back on f7.
    int victim = board->indexMap[sq("f7")];
    ASSERT_TRUE(play(*board, "e5f7"));
    EXPECT_EQ(board->pFirstPly->capturedRecord, victim);
    EXPECT_EQ(board->pieces(Pawn | BlackBit) & board->recordBit(victim), 0);
    board->unmakeMove();
    EXPECT_EQ(board->indexMap[sq("f7")], victim);
    EXPECT_EQ(board->recordOn(sq("f7"))->piece, Pawn | BlackBit);
}

// The square stored is the one the pawn jumped over: e2e4 past a pawn on d4 gives 0x42, which is
// e3. Zero can mean none because it is a1, where no pawn can be taken in passing. Pawns on the a
// and h files have a neighbour on one side only, so the look to the other side must find nothing.
TEST(MakeMove, DoublePushSetsEnPassantSquareOnlyWhenAPawnCanTake) {
    struct Case {
        const char* fen;
        const char* move;
        Square ep;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", 0},
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", 0x42},
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e3", 0},
        {"4k3/8/8/8/3p4/8/2P5/4K3 w - - 0 1", "c2c4", 0x22},
        {"4k3/8/8/3p4/8/8/4P3/4K3 w - - 0 1", "e2e4", 0}, // d5 does not reach e3
        {"4k3/8/8/8/1p6/8/P7/4K3 w - - 0 1", "a2a4", 0x02},
        {"4k3/8/8/8/6p1/8/7P/4K3 w - - 0 1", "h2h4", 0x72},
        {"4k3/8/8/8/7p/8/6P1/4K3 w - - 0 1", "g2g4", 0x62},
        {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", 0x35},
        {"4k3/p7/8/1P6/8/8/8/4K3 b - - 0 1", "a7a5", 0x05},
        {"4k3/7p/8/6P1/8/8/8/4K3 b - - 0 1", "h7h5", 0x75},
        {"4k3/7p/8/6B1/8/8/8/4K3 b - - 0 1", "h7h5", 0}, // attacked, but not by a pawn
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        ASSERT_TRUE(play(*board, c.move)) << c.fen;
        EXPECT_EQ(board->pState->epSquare, c.ep) << c.fen << " " << c.move;
        EXPECT_EQ(checkConsistency(*board), "") << c.fen << " " << c.move; // keys agree
    }
}

TEST(MakeMove, NullMovePassesTheTurnAndClearsEnPassant) {
    auto board = boardFromFEN("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const testing::BoardSnapshot before = snapshot(*board);
    // The key term for d6 has to be XORed out, since passing gives up the capture.
    const HashKey ep = enPassantKey(sq("d6"));
    board->makeMove(NullMove);
    EXPECT_EQ(board->side, Black);
    EXPECT_EQ(board->ply, 1);
    EXPECT_EQ(board->nNodes, 1u);
    EXPECT_EQ(board->pState->epSquare, 0);
    EXPECT_EQ(board->pState->fiftyMoves, 1);
    // Black to move sets the side bit, which these three keys carry; the material key does not
    // change with the turn.
    EXPECT_EQ(board->pState->fullKey, (before.fullKey ^ ep) | SideToMoveBit);
    EXPECT_EQ(board->pState->pawnKey, (before.pawnKey ^ ep) | SideToMoveBit);
    EXPECT_EQ(board->pState->pawnKingKey, (before.pawnKingKey ^ ep) | SideToMoveBit);
    EXPECT_EQ(board->pState->materialKey, before.materialKey);
    const testing::BoardSnapshot after = snapshot(*board);
    EXPECT_EQ(after.squares, before.squares);
    EXPECT_EQ(after.attacks, before.attacks);
    EXPECT_EQ(after.recordPrev, before.recordPrev);
    EXPECT_EQ(after.masks, before.masks);
    EXPECT_EQ(checkConsistency(*board), "");
    // A second pass gives the move back to white with the side bit cleared.
    board->makeMove(NullMove);
    // The en passant term stays out: passing back does not restore the right, so the key still
    // differs from the first one by that term.
    EXPECT_EQ(board->pState->fullKey, (before.fullKey ^ ep) & ~SideToMoveBit);
    board->unmakeMove();
    board->unmakeMove();
    EXPECT_EQ(snapshotDifference(before, snapshot(*board)), "");
}

// The steps form one game, so each count builds on the last. Pawn moves and captures set it to 0,
// while a null move adds one like a quiet move: 1 after b1c3 becomes 2. Castling moves no pawn and
// takes nothing, yet e1g1 brings the count from 3 to 0.
TEST(MakeMove, FiftyMoveCounter) {
    struct Step {
        const char* move; // "null" for a null move
        int fifty;
    };
    const Step steps[] = {
        {"g1f3", 1}, {"g8f6", 2}, {"e2e4", 0}, {"f6e4", 0}, {"b1c3", 1}, {"null", 2},
        {"c3e4", 0}, {"b8c6", 1}, {"f1e2", 2}, {"c6d4", 3}, {"e1g1", 0}, // castling resets it
    };
    CVBoard board;
    for (const Step& s : steps) {
        if (std::string(s.move) == "null")
            board.makeMove(NullMove);
        else
            ASSERT_TRUE(play(board, s.move));
        EXPECT_EQ(board.pState->fiftyMoves, s.fifty) << s.move;
    }
}

// A move costs the rights tied to the square it leaves and the square it lands on. From 15, h1h8
// clears bit 0 for h1 and bit 2 for h8, giving 10; a1a8 clears bits 1 and 3, giving 5.
TEST(MakeMove, CastlingRightsFollowKingAndRookMoves) {
    struct Case {
        const char* fen;
        const char* move;
        CastleRights rights;
    };
    const char* WhiteToMove = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* BlackToMove = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    const Case cases[] = {
        {WhiteToMove, "h1h2", 14}, {WhiteToMove, "a1a2", 13}, {WhiteToMove, "e1f1", 12},
        {WhiteToMove, "e1g1", 12}, {WhiteToMove, "e1c1", 12}, {WhiteToMove, "h1h8", 10},
        {WhiteToMove, "a1a8", 5},  {WhiteToMove, "e1e2", 12}, {BlackToMove, "e8g8", 3},
        {BlackToMove, "h8h7", 11}, {BlackToMove, "a8a7", 7},  {BlackToMove, "h8h1", 10},
        {BlackToMove, "a8a1", 5},  {BlackToMove, "e8d8", 3},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        const testing::BoardSnapshot before = snapshot(*board);
        ASSERT_TRUE(play(*board, c.move)) << c.fen;
        EXPECT_EQ(board->pState->castleRights, c.rights) << c.fen << " " << c.move;
        // The pawn key knows nothing of castling; the pawn-and-king key does.
        EXPECT_EQ(board->pState->pawnKey & ~SideToMoveBit, before.pawnKey & ~SideToMoveBit);
        // The side bit flips with the turn, so it is masked off. What is left must change, because
        // every case in the table gives up at least one right.
        EXPECT_NE(board->pState->pawnKingKey & ~SideToMoveBit, before.pawnKingKey & ~SideToMoveBit);
        EXPECT_EQ(checkConsistency(*board), "") << c.fen << " " << c.move;
    }

    // A rook move changes the pawn-and-king key by the castling term alone.
    auto board = boardFromFEN(WhiteToMove);
    HashKey before = board->pState->pawnKingKey;
    ASSERT_TRUE(play(*board, "h1h2"));
    // King and pawns stay put, so their terms cancel in the XOR and leave the keys for rights 15
    // and 14.
    EXPECT_EQ((board->pState->pawnKingKey ^ before) & ~SideToMoveBit,
              (castleKey(15) ^ castleKey(14)) & ~SideToMoveBit);
}

TEST(MakeMove, CastlingMovesTheRookAndItsRays) {
    auto board = boardFromFEN("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    // A record's bit stays with the rook when it moves, so the bits taken now still name the same
    // rooks after castling.
    uint16_t a1Rook = board->recordBit(board->indexMap[sq("a1")]);
    uint16_t h1Rook = board->recordBit(board->indexMap[sq("h1")]);
    ASSERT_TRUE(play(*board, "e1g1"));
    EXPECT_EQ(board->squares[sq("f1")], Rook);
    EXPECT_EQ(board->squares[sq("h1")], Empty);
    EXPECT_EQ(board->kingSquare[White], sq("g1"));
    // With the king gone from e1, the a1 rook's ray runs on to the rook now on f1. It includes
    // that occupied square and stops there, so g1 and h1 must not carry its bit.
    for (const char* s : {"b1", "c1", "d1", "e1", "f1"})
        EXPECT_NE(board->attackTable(White)[sq(s)] & a1Rook, 0) << s;
    for (const char* s : {"g1", "h1"}) EXPECT_EQ(board->attackTable(White)[sq(s)] & a1Rook, 0) << s;
    // The other castling must start from the loaded position, with both rooks at home.
    board->unmakeMove();

    ASSERT_TRUE(play(*board, "e1c1"));
    EXPECT_EQ(board->squares[sq("d1")], Rook);
    EXPECT_EQ(board->squares[sq("a1")], Empty);
    for (const char* s : {"g1", "f1", "e1", "d1"})
        EXPECT_NE(board->attackTable(White)[sq(s)] & h1Rook, 0) << s;
    EXPECT_EQ(board->attackTable(White)[sq("c1")] & h1Rook, 0);
    EXPECT_EQ(checkConsistency(*board), "");
}

// Check can come from the moved piece, from a piece behind it, as when e6g5 uncovers the rook on
// e1, or from the rook that castling brings over. The false cases are close to these: a knight
// promoted on c8 does not reach a8, where a queen does.
TEST(MakeMove, CheckFlagOfTheNewPosition) {
    struct Case {
        const char* fen;
        const char* move;
        bool inCheck;
    };
    const Case cases[] = {
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true}, // the rook checks from f1
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},
        {"4k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5c7", true},
        {"4k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5d6", true},
        {"4k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5a7", false},
        {"4k3/8/4N3/8/8/8/8/4R1K1 w - - 0 1", "e6g5", true}, // discovered by the rook
        {"k7/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7c8q", true},
        {"k7/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7c8n", false},
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", false},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        Move m = NoMove;
        for (Move candidate : testing::handedOut(*board))
            if (testing::moveText(candidate) == c.move) m = candidate;
        ASSERT_NE(m, NoMove) << c.fen << " " << c.move;
        board->makeMove(m);
        // The turn has passed, so inCheck speaks of the side that has to answer the move.
        EXPECT_EQ(board->inCheck(), c.inCheck) << c.fen << " " << c.move;
        EXPECT_EQ(checkConsistency(*board), "") << c.fen << " " << c.move;
    }
}

// The list runs pawns, bishops, knights, rooks, queens, king, and the promoted piece goes in front
// of others of its kind. For b7b8b beside a pawn, a knight and a rook, the bishop slots in right
// after the pawn, giving Pa2 Bb8 Nb1 Ra1 Ke1.
TEST(MakeMove, PromotedPieceMovesUpItsList) {
    struct Case {
        const char* fen;
        const char* move;
        const char* listAfter;
    };
    const Case cases[] = {
        {"4k3/1P6/8/8/8/8/P7/4K3 w - - 0 1", "b7b8q", "Pa2 Qb8 Ke1"}, // before the king
        {"4k3/1P6/8/8/8/8/P7/3QK3 w - - 0 1", "b7b8q", "Pa2 Qb8 Qd1 Ke1"},
        {"4k3/1P6/8/8/8/8/8/1N2K3 w - - 0 1", "b7b8n", "Nb8 Nb1 Ke1"}, // stays in place
        {"4k3/1P6/8/8/8/8/P7/1B2K3 w - - 0 1", "b7b8n", "Pa2 Nb8 Bb1 Ke1"},
        {"4k3/1P6/8/8/8/8/P7/RN2K3 w - - 0 1", "b7b8r", "Pa2 Nb1 Rb8 Ra1 Ke1"},
        {"4k3/1P6/8/8/8/8/P7/RN2K3 w - - 0 1", "b7b8b", "Pa2 Bb8 Nb1 Ra1 Ke1"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q", "Qa8 Ke1"},
        {"4k3/8/8/8/8/8/1p4p1/4K3 b - - 0 1", "b2b1q", "pg2 qb1 ke8"},
        {"4k3/8/8/8/8/8/1p4p1/4K3 b - - 0 1", "g2g1n", "pb2 ng1 ke8"},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        const testing::BoardSnapshot before = snapshot(*board);
        ASSERT_TRUE(play(*board, c.move)) << c.fen;
        // The player who moved is now the opponent, and the list to look at is theirs.
        Colour mover = board->opponent;
        EXPECT_EQ(listText(*board, mover), c.listAfter) << c.fen << " " << c.move;
        EXPECT_EQ(checkConsistency(*board), "") << c.fen << " " << c.move;
        board->unmakeMove();
        EXPECT_EQ(snapshotDifference(before, snapshot(*board)), "") << c.fen << " " << c.move;
    }
}

// Both pawns leave the rank, and the attack tables see the queen's ray reach the king.
TEST(MakeMove, EnPassantOpensTheRank) {
    // The capture takes the pawns off d4 and e4 together, so neither looks pinned by itself, yet
    // the line from h4 to a4 then lies open. The move is taken from handedOut, which gives it
    // although it exposes black's own king.
    auto board = boardFromFEN("8/8/8/8/k2Pp2Q/8/8/4K3 b - d3 0 1");
    Move m = NoMove;
    for (Move candidate : testing::handedOut(*board))
        if (testing::moveText(candidate) == "e4d3") m = candidate;
    ASSERT_NE(m, NoMove);
    board->makeMove(m);
    EXPECT_TRUE(board->canCaptureKing());
    EXPECT_EQ(checkConsistency(*board), "");
}

// Sixty moves on top of the loaded position fill both stacks; unmaking them all returns to it.
TEST(MakeMove, SixtyPliesDeepAndBack) {
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    CVBoard board;
    const testing::BoardSnapshot before = snapshot(board);
    // The loaded position uses one record itself, so MaxPlyRecords - 1 moves fill the stack. Four
    // plies bring the knights home, and 60 is a multiple of 4, so the walk ends on the starting
    // position.
    for (int i = 0; i < MaxPlyRecords - 1; ++i) {
        ASSERT_TRUE(play(board, cycle[i % 4])) << i;
        ASSERT_EQ(checkConsistency(board), "") << i;
    }
    EXPECT_EQ(board.ply, MaxPlyRecords - 1);
    EXPECT_EQ(board.pState->fiftyMoves, MaxPlyRecords - 1);
    // Back at the start position, the keys are the start position's.
    EXPECT_EQ(board.pState->fullKey, before.fullKey);
    while (board.ply > 0) board.unmakeMove();
    EXPECT_EQ(snapshotDifference(before, snapshot(board)), "");
}

// The checked build verifies the board after every make and unmake: a structure left wrong,
// as a faulty make would leave it, stops the program at the next make or unmake.
TEST(CheckedBuild, ACorruptedBoardIsCaughtAtTheNextMakeOrUnmake) {
    if (!CheckedBuild) GTEST_SKIP() << "needs cmake -DVARDLE_CHECKED=ON";
    // corrupt damages one structure and must end without another make or unmake, since that would
    // trip the check too soon; next is the call expected to stop. A lambda without captures
    // converts to these plain function pointers.
    struct Case {
        const char* name;
        void (*corrupt)(CVBoard&);
        void (*next)(CVBoard&);
        const char* fault;
    };
    const Case cases[] = {
        {"attack table, then a move", [](CVBoard& b) { b.pState->attacks[E4] ^= 1; },
         [](CVBoard& b) {
             b.makeMove(Move{G1, Knight, F3, Empty});
         },
         "attack table wrong"},
        {"key, then a null move", [](CVBoard& b) { b.pState->fullKey ^= 2; },
         [](CVBoard& b) { b.makeMove(NullMove); }, "full key wrong"},
        {"squares after a move, then its unmake",
         [](CVBoard& b) {
             b.makeMove(Move{G1, Knight, F3, Empty});
             // squares alone learns of the queen; the index map and the records do not, and that
             // mismatch is what the unmake must find.
             b.squares[H4] = Queen;
         },
         [](CVBoard& b) { b.unmakeMove(); }, "index map or record wrong"},
        {"lists after a null move, then its unmake",
         [](CVBoard& b) {
             b.makeMove(NullMove);
             b.pieceMask[Knight] ^= 1;
         },
         [](CVBoard& b) { b.unmakeMove(); }, "piece masks wrong"},
    };
    for (const Case& c : cases) {
        CVBoard board;
        c.corrupt(board);
        // EXPECT_DEATH runs next in a child process, so the test itself goes on to the following
        // case. The pattern wants the fault named after the prefix, so a crash for some other
        // reason does not pass.
        EXPECT_DEATH(c.next(board), std::string("checked build: .*") + c.fault) << c.name;
    }
}

} // namespace
} // namespace vardle
