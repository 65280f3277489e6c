#include "game/host_board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace vardle {
namespace {

constexpr Square sq(const char* name) {
    return Square((name[0] - 'a') << 4 | (name[1] - '1'));
}

void expectBorderIntact(const CHostBoard& b) {
    for (int s = 0; s < 128; ++s) {
        if (s & 8) {
            ASSERT_EQ(b.squares[s], Border) << "cell " << s;
        }
    }
}

TEST(FenReader, StartPositionHasAllRightsAndNoEnPassant) {
    CHostBoard b;
    b.readFEN("8/8/8/8/8/8/8/8 b - - 0 1"); // something else first
    b.readFEN(CHostBoard::StartFEN);
    EXPECT_EQ(b.sideToMove, White);
    EXPECT_EQ(b.otherSide, Black);
    EXPECT_EQ(b.castleRights, 15);
    EXPECT_EQ(b.epSquare, 0);
    EXPECT_EQ(b.squares[sq("e1")], King);
    EXPECT_EQ(b.squares[sq("d8")], Queen | BlackBit);
    EXPECT_EQ(b.squares[sq("b1")], Knight);
    EXPECT_EQ(b.squares[sq("c8")], Bishop | BlackBit);
    EXPECT_EQ(b.squares[sq("h2")], Pawn);
    EXPECT_EQ(b.squares[sq("e4")], Empty);
    expectBorderIntact(b);
}

TEST(FenReader, CastlingNeedsKingAndRookAtHome) {
    struct Case {
        const char* fen;
        CastleRights rights;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1", 2 | 4 | 8},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w KQkq - 0 1", 4 | 8},
        {"1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1 | 2 | 4},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kq - 0 1", 1 | 8},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 0},
    };
    for (const Case& c : cases) {
        CHostBoard b;
        b.readFEN(c.fen);
        EXPECT_EQ(b.castleRights, c.rights) << c.fen;
    }
}

TEST(FenReader, EnPassantSquareKeptOnlyWhenTheSideToMoveCanTake) {
    struct Case {
        const char* fen;
        Square ep;
    } cases[] = {
        // After 1. e4 nothing can take on e3.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", sq("e3")},
        {"rnbqkbnr/ppp1pppp/8/8/4Pp2/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", sq("e3")},
        // The same square with white to move: a black capture is not white's to make.
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR w KQkq e3 0 1", 0},
        // Sixth rank: white to move with a white pawn beside the black one.
        {"rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 1", sq("e6")},
        {"rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR b KQkq e6 0 1", 0},
        // Wrong rank, off the board, and a pawn on the far side of the board edge.
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 1", 0},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq z3 0 1", 0},
        {"rnbqkbnr/1ppppppp/8/8/P6p/8/1PPPPPPP/RNBQKBNR b KQkq a3 0 1", 0},
    };
    for (const Case& c : cases) {
        CHostBoard b;
        b.readFEN(c.fen);
        EXPECT_EQ(b.epSquare, c.ep) << c.fen;
    }
}

TEST(FenReader, SideLetters) {
    CHostBoard b;
    b.readFEN("4k3/8/8/8/8/8/8/4K3 B - - 0 1");
    EXPECT_EQ(b.sideToMove, Black);
    EXPECT_EQ(b.otherSide, White);
    b.readFEN("4k3/8/8/8/8/8/8/4K3 W - - 0 1");
    EXPECT_EQ(b.sideToMove, White);
    // An unreadable letter leaves the side as it was.
    b.readFEN("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    b.readFEN("4k3/8/8/8/8/8/8/4K3 x - - 0 1");
    EXPECT_EQ(b.sideToMove, Black);
}

TEST(FenReader, CountersAreOptionalAndUnknownLettersTakeAFile) {
    CHostBoard with, without;
    with.readFEN("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 12 40");
    without.readFEN("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6");
    EXPECT_EQ(0, std::memcmp(with.squares, without.squares, sizeof with.squares));
    EXPECT_EQ(with.castleRights, 15);
    EXPECT_EQ(without.castleRights, 15);
    EXPECT_EQ(with.epSquare, sq("d6"));
    EXPECT_EQ(without.epSquare, sq("d6"));

    CHostBoard b;
    b.readFEN("4k3/8/8/8/8/8/8/1xK5 w - - 0 1");
    EXPECT_EQ(b.squares[sq("b1")], Empty);
    EXPECT_EQ(b.squares[sq("c1")], King);
}

TEST(FenReader, EveryPrefixOfATextIsReadWithinItsBounds) {
    // Each prefix lives in a buffer of exactly its size, so a read past the end is caught by
    // the address sanitizer; short ranks and stray separators must not write off the board.
    const std::string texts[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "99999999/88/7777/////// w",
        "kkkkkkkkkkkkkkkkkkkkkkkk",
        "  w  KQkq  e3",
    };
    for (const std::string& text : texts) {
        for (size_t n = 0; n <= text.size(); ++n) {
            auto copy = std::make_unique<char[]>(n + 1);
            std::memcpy(copy.get(), text.data(), n);
            copy[n] = '\0';
            CHostBoard b;
            b.readFEN(copy.get());
            expectBorderIntact(b);
            EXPECT_LE(b.sideToMove, Black);
            EXPECT_EQ(b.otherSide, 1 - b.sideToMove);
        }
    }
    CHostBoard b;
    b.readFEN(nullptr);
    expectBorderIntact(b);
}

} // namespace
} // namespace vardle
