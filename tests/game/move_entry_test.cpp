/*
 * Plays move text on a board set up from FEN or left at its default start position, then checks
 * the cells, side to move, castling rights, en passant square and returned MoveEntry. Small
 * helpers turn square names into cell numbers, build boards, copy move text into tightly sized
 * buffers and compare whole boards. The tests go from ordinary moves, castling and promotion to
 * refused text and odd but well-formed steps. For the odd ones the main check is that the border
 * cells around the playing squares keep their value.
 */
#include "game/host_board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace vardle {
namespace {

// The file goes in the high four bits and the rank in the low ones, so e4 is 4 << 4 | 3 = 67.
// Stepping one rank adds 1 and stepping one file adds 16. a1 is 0, the same value epSquare holds
// when there is no en passant square; no clash arises, since such squares lie on ranks 3 and 6.
constexpr Square sq(const char* name) {
    return Square((name[0] - 'a') << 4 | (name[1] - '1'));
}
// A white piece is the bare code; a black one has BlackBit added.
constexpr PieceCode WP = Pawn, BP = Pawn | BlackBit, WK = King, BK = King | BlackBit;
constexpr PieceCode WR = Rook, BR = Rook | BlackBit, WN = Knight;

CHostBoard boardFrom(const char* fen) {
    CHostBoard b;
    b.readFEN(fen);
    return b;
}

// A copy of exactly the text's size, so that a read past its end is caught.
std::unique_ptr<char[]> exactCopy(const std::string& text) {
    // The extra byte holds the terminating NUL, which is the last byte a reader of the text may
    // touch.
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Compares all cells, border included, plus the side, rights and en passant fields, so a refused
// move that altered just one of them is noticed.
bool sameBoard(const CHostBoard& a, const CHostBoard& b) {
    return std::memcmp(a.squares, b.squares, sizeof a.squares) == 0 &&
           a.sideToMove == b.sideToMove && a.otherSide == b.otherSide &&
           a.castleRights == b.castleRights && a.epSquare == b.epSquare;
}

// Cells with bit 8 set lie past rank 8 of their file: a8 is 7 and the border cell after it is 8.
// ASSERT_EQ stops this helper at the first bad cell, but the calling test carries on.
void expectBorderIntact(const CHostBoard& b) {
    for (int s = 0; s < 128; ++s) {
        if (s & 8) {
            ASSERT_EQ(b.squares[s], Border) << "cell " << s;
        }
    }
}

TEST(MoveEntry, DoubleStepWithoutAndWithACapturer) {
    CHostBoard b;
    EXPECT_EQ(b.enterMove("e2e4"), MoveEntry::Irreversible);
    EXPECT_EQ(b.squares[sq("e4")], WP);
    EXPECT_EQ(b.squares[sq("e2")], Empty);
    // No black pawn stands on d4 or f4, so the double step leaves no en passant square.
    EXPECT_EQ(b.epSquare, 0);
    EXPECT_EQ(b.sideToMove, Black);
    EXPECT_EQ(b.otherSide, White);

    CHostBoard c = boardFrom("rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    c.enterMove("e2e4");
    // Here the d4 pawn can take, so the square passed over is kept: 4 << 4 | 2 = 66.
    EXPECT_EQ(c.epSquare, sq("e3"));
    EXPECT_EQ(c.enterMove("d4e3"), MoveEntry::Irreversible);
    EXPECT_EQ(c.squares[sq("e3")], BP);
    // The captured pawn stood on e4, not on the destination e3, so its cell has to be emptied
    // separately.
    EXPECT_EQ(c.squares[sq("e4")], Empty);
    EXPECT_EQ(c.squares[sq("d4")], Empty);
    EXPECT_EQ(c.epSquare, 0);
}

// Rights are bits: 1 and 2 are White's king and queen side, 4 and 8 Black's. Castling to either
// side drops both bits of the mover, so White goes from 15 to 4 | 8.
TEST(MoveEntry, CastlingMovesTheRookAndClearsRights) {
    struct Case {
        const char* move;
        Colour side;
        Square kingTo, rookFrom, rookTo;
        CastleRights rightsAfter;
    } cases[] = {
        {"e1g1", White, sq("g1"), sq("h1"), sq("f1"), 4 | 8},
        {"e1c1", White, sq("c1"), sq("a1"), sq("d1"), 4 | 8},
        {"e8g8", Black, sq("g8"), sq("h8"), sq("f8"), 1 | 2},
        {"e8c8", Black, sq("c8"), sq("a8"), sq("d8"), 1 | 2},
    };
    for (const Case& c : cases) {
        CHostBoard b = boardFrom(c.side == White ? "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"
                                                 : "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
        EXPECT_EQ(b.enterMove(c.move), MoveEntry::Irreversible) << c.move;
        const PieceCode king = c.side == White ? WK : BK;
        const PieceCode rook = c.side == White ? WR : BR;
        EXPECT_EQ(b.squares[c.kingTo], king) << c.move;
        EXPECT_EQ(b.squares[c.rookTo], rook) << c.move;
        EXPECT_EQ(b.squares[c.rookFrom], Empty) << c.move;
        EXPECT_EQ(b.castleRights, c.rightsAfter) << c.move;
    }
}

// A king step of two files counts as castling only from the e-file home square. The d1b1 case has
// rooks on both corners, which must stay put.
TEST(MoveEntry, TwoFileKingStepAwayFromHomeMovesNoRook) {
    // From f1 or c1 the rook step would reach past the board's cells.
    struct Case {
        const char* fen;
        const char* move;
        Square kingTo;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/5K2 w - - 0 1", "f1h1", sq("h1")},
        {"4k3/8/8/8/8/8/8/2K5 w - - 0 1", "c1a1", sq("a1")},
        {"5k2/8/8/8/8/8/8/4K3 b - - 0 1", "f8h8", sq("h8")},
        {"4k3/8/8/8/8/8/8/R2K3R w - - 0 1", "d1b1", sq("b1")},
    };
    for (const Case& c : cases) {
        CHostBoard b = boardFrom(c.fen);
        // Copied before the move, then changed by hand with the king's step alone, so the
        // comparison over all cells shows up any rook that moved or appeared.
        CHostBoard expected = b;
        b.enterMove(c.move);
        const Square from = Square((c.move[0] - 'a') << 4 | (c.move[1] - '1'));
        expected.squares[c.kingTo] = expected.squares[from];
        expected.squares[from] = Empty;
        EXPECT_EQ(0, std::memcmp(b.squares, expected.squares, sizeof b.squares)) << c.move;
        expectBorderIntact(b);
    }
}

// Pawn moves, captures and promotions are irreversible; a quiet knight move and the null move are
// not. The king's capture on d2 shows that the captured piece matters, not just the moving one.
TEST(MoveEntry, ReversibleOnlyForQuietPieceMoves) {
    struct Case {
        const char* fen;
        const char* move;
        MoveEntry result;
    } cases[] = {
        {CHostBoard::StartFEN, "g1f3", MoveEntry::Reversible},
        {CHostBoard::StartFEN, "e2e3", MoveEntry::Irreversible},
        {"4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", "e1d2", MoveEntry::Irreversible},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", MoveEntry::Irreversible},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "null", MoveEntry::Reversible},
    };
    for (const Case& c : cases) {
        CHostBoard b = boardFrom(c.fen);
        const CastleRights before = b.castleRights;
        EXPECT_EQ(b.enterMove(c.move), c.result) << c.move;
        if (std::string(c.move) == "g1f3") {
            EXPECT_EQ(b.castleRights, before);
            EXPECT_EQ(b.squares[sq("f3")], WN);
        }
    }
}

// The case of the letter does not choose the colour: a lower-case q on a8 gives a white queen and
// an upper-case Q on a1 a black one.
TEST(MoveEntry, PromotionColourFollowsTheDestinationRank) {
    CHostBoard w = boardFrom("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    w.enterMove("a7a8q");
    EXPECT_EQ(w.squares[sq("a8")], Queen);
    EXPECT_EQ(w.squares[sq("a7")], Empty);

    CHostBoard b = boardFrom("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
    b.enterMove("a2a1Q");
    EXPECT_EQ(b.squares[sq("a1")], Queen | BlackBit);

    CHostBoard n = boardFrom("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    n.enterMove("a7a8N");
    EXPECT_EQ(n.squares[sq("a8")], Knight);
}

TEST(MoveEntry, TrailingCharactersOtherThanPromotionLettersAreIgnored) {
    // As plain move text a trailing newline or space would promote to the empty code and
    // delete the moving piece, the king included.
    for (const char* move : {"e1e2\n", "e1e2 ", "e1e2k", "e1e2p", "e1e2x"}) {
        CHostBoard b = boardFrom("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
        EXPECT_EQ(b.enterMove(move), MoveEntry::Reversible) << move;
        EXPECT_EQ(b.squares[sq("e2")], WK) << move;
    }
    CHostBoard b;
    // The null move tolerates a trailing newline too, although "nulll" is refused further down.
    EXPECT_EQ(b.enterMove("null\n"), MoveEntry::Reversible);
    EXPECT_EQ(b.sideToMove, Black);
}

// A rook capturing from corner to corner ends the right at both ends. h1h8 clears 1 and 4, so 15
// becomes 2 | 8; a8a1 then clears the remaining 8 and 2.
TEST(MoveEntry, RookMovesClearTheRightsOfBothCorners) {
    CHostBoard b = boardFrom("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    b.enterMove("h1h8");
    EXPECT_EQ(b.castleRights, 2 | 8);
    EXPECT_EQ(b.squares[sq("h8")], WR);
    b.enterMove("a8a1");
    EXPECT_EQ(b.castleRights, 0);
}

TEST(MoveEntry, NullMovePassesAndClearsEnPassant) {
    CHostBoard b = boardFrom("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // Without an en passant square to begin with, the later check that it was cleared would prove
    // nothing.
    ASSERT_EQ(b.epSquare, sq("e3"));
    CHostBoard before = b;
    EXPECT_EQ(b.enterMove("null"), MoveEntry::Reversible);
    EXPECT_EQ(b.epSquare, 0);
    EXPECT_EQ(b.sideToMove, White);
    EXPECT_EQ(b.otherSide, Black);
    EXPECT_EQ(0, std::memcmp(b.squares, before.squares, sizeof b.squares));
    EXPECT_EQ(b.castleRights, before.castleRights);
}

// Covers text that is too short, squares outside a-h or 1-8, swapped file and rank, and near
// misses of "null". "0000" is refused as well: the null move is spelled "null".
TEST(MoveEntry, UnreadableTextIsRefusedAndChangesNothing) {
    for (const char* move :
         {"", "e", "e2", "e2e", "i2i4", "e9e4", "e2e0", "2e4e", "nul", "nulll", "0000"}) {
        CHostBoard b;
        const CHostBoard before = b;
        auto text = exactCopy(move);
        EXPECT_EQ(b.enterMove(text.get()), MoveEntry::Refused) << move;
        EXPECT_TRUE(sameBoard(b, before)) << move;
    }
    CHostBoard b;
    EXPECT_EQ(b.enterMove(nullptr), MoveEntry::Refused);
}

// Only the border is checked; what these moves return or leave on the playing squares is not
// pinned down. a1a3 and h1h3 are two-rank pawn steps that start on the first rank instead of the
// second.
TEST(MoveEntry, OddPawnStepsStayOnTheBoard) {
    // Diagonal pawn steps onto an empty edge-rank square would take "the pawn behind",
    // which lies off the board there.
    struct Case {
        const char* fen;
        const char* move;
    } cases[] = {
        {"4k3/8/8/8/8/8/1P6/4K3 w - - 0 1", "b2a1"}, {"4k3/8/8/8/8/8/1P6/4K3 w - - 0 1", "b2c1"},
        {"4k3/1p6/8/8/8/8/8/4K3 b - - 0 1", "b7a8"}, {"4k3/1p6/8/8/8/8/8/4K3 b - - 0 1", "b7c8"},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "a1a3"},  {"4k3/8/8/8/8/8/8/7P w - - 0 1", "h1h3"},
    };
    for (const Case& c : cases) {
        CHostBoard b = boardFrom(c.fen);
        auto text = exactCopy(c.move);
        b.enterMove(text.get());
        expectBorderIntact(b);
    }
}

// Legality plays no part: empty origins, the other side's pieces and equal squares must all be
// accepted. Pawns of both colours stand one step from promotion, on b7 and b2.
TEST(MoveEntry, EveryWellFormedTextKeepsTheBorder) {
    // Any pair of squares, with and without a promotion letter, from a crowded position.
    const char* fen = "r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PpPBBPPP/R3K2R w KQkq - 0 1";
    for (int from = 0; from < 64; ++from) {
        // Steps of 3 give 22 destinations that still touch every file and rank, for 64 * 22 * 3 =
        // 4224 moves in all.
        for (int to = 0; to < 64; to += 3) {
            for (const char* tail : {"", "q", "N"}) {
                // Dividing by 8 gives the file and the remainder the rank, so 12 becomes b5.
                std::string move{char('a' + from / 8), char('1' + from % 8), char('a' + to / 8),
                                 char('1' + to % 8)};
                move += tail;
                // A fresh board for each move keeps the position crowded and the cases
                // independent.
                CHostBoard b = boardFrom(fen);
                auto text = exactCopy(move);
                EXPECT_NE(b.enterMove(text.get()), MoveEntry::Refused) << move;
                expectBorderIntact(b);
            }
        }
    }
}

} // namespace
} // namespace vardle
