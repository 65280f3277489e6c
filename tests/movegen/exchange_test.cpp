// Static exchange evaluation from the attack tables, and the history table's layout.
#include "support/board_fixture.h"
#include "support/board_helpers.h"

namespace vardle {
namespace {

using testing::boardFromFEN;
using testing::sq;

struct ExchangeCase {
    const char* name;
    const char* fen;
    Move move;
    int16_t value;
};

constexpr uint8_t takes(PieceCode victim) {
    return uint8_t(FlagCapture | victim);
}
constexpr PieceCode BlackPawn = Pawn | BlackBit;
constexpr PieceCode BlackKnight = Knight | BlackBit;

TEST(ExchangeValue, CaptureSequences) {
    const ExchangeCase cases[] = {
        {"pawn takes a free knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1",
         Move{0x43, Pawn, 0x34, takes(BlackKnight)}, 340},
        {"queen takes a defended pawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1",
         Move{0x30, Queen, 0x34, takes(BlackPawn)}, -951},
        // Gains 340, 340, 100: black may stop after winning the knight back.
        {"second knight behind", "4k3/8/2p5/3b4/8/2N1N3/8/4K3 w - - 0 1",
         Move{0x22, Knight, 0x34, takes(Bishop | BlackBit)}, 100},
        // The d1 rook joins through d2 once it has captured. Its record index is 11, the code
        // of a black rook, and the cell beyond d8 (d8 + 1) is d1's entry in the index map.
        {"rook behind rook", "3r3k/3p4/8/8/8/P6P/PPPR1PPP/1N1RK1N1 w - - 0 1",
         Move{0x31, Rook, 0x36, takes(BlackPawn)}, 100},
        {"rook alone", "3r3k/3p4/8/8/8/8/3R4/4K3 w - - 0 1",
         Move{0x31, Rook, 0x36, takes(BlackPawn)}, -495},
        {"queen behind bishop", "4k3/8/5p2/4p3/3B4/2Q5/8/4K3 w - - 0 1",
         Move{0x33, Bishop, 0x44, takes(BlackPawn)}, -140},
        {"bishop alone", "4k3/8/5p2/4p3/3B4/8/8/4K3 w - - 0 1",
         Move{0x33, Bishop, 0x44, takes(BlackPawn)}, -240},
        {"king recaptures", "1k6/p7/8/8/8/8/8/R3K3 w - - 0 1",
         Move{0x00, Rook, 0x06, takes(BlackPawn)}, -495},
        {"king may not recapture", "1k6/p7/8/8/8/8/8/R3K1B1 w - - 0 1",
         Move{0x00, Rook, 0x06, takes(BlackPawn)}, 100},
        {"recapture promotes", "4k3/8/8/8/8/8/1p6/R1n1K3 w - - 0 1",
         Move{0x00, Rook, 0x20, takes(BlackKnight)}, -1206},
        {"white recapture promotes", "r1N1k3/1P6/8/8/8/8/8/4K3 b - - 0 1",
         Move{0x07, Rook | BlackBit, 0x27, takes(Knight)}, -1206},
        {"black rook trade", "4k3/8/8/3r4/8/8/3R4/3QK3 b - - 0 1",
         Move{0x34, Rook | BlackBit, 0x31, takes(Rook)}, 0},
        // Captures from the edge files: the x-ray walk behind the capturer leaves the board.
        {"a2 takes b3", "4k3/8/8/8/8/1p6/P7/4K3 w - - 0 1",
         Move{0x01, Pawn, 0x12, takes(BlackPawn)}, 100},
        {"a2 takes defended b3", "4k3/8/8/8/2p5/1p6/P7/4K3 w - - 0 1",
         Move{0x01, Pawn, 0x12, takes(BlackPawn)}, 0},
        {"h2 takes g3", "4k3/8/8/8/8/6p1/7P/4K3 w - - 0 1",
         Move{0x71, Pawn, 0x62, takes(BlackPawn)}, 100},
        {"a7 takes b6", "4k3/p7/1P6/8/8/8/8/4K3 b - - 0 1",
         Move{0x06, BlackPawn, 0x15, takes(Pawn)}, 100},
        {"h7 takes g6", "4k3/7p/6P1/8/8/8/8/4K3 b - - 0 1",
         Move{0x76, BlackPawn, 0x65, takes(Pawn)}, 100},
        // Moves to empty squares score what the mover may lose there.
        {"knight to a pawn-attacked square", "4k3/8/8/8/4p3/8/8/4K1N1 w - - 0 1",
         Move{0x60, Knight, 0x52, Empty}, -340},
        {"the same square defended", "4k3/8/8/8/4p3/8/6P1/4K1N1 w - - 0 1",
         Move{0x60, Knight, 0x52, Empty}, -240},
        {"to a safe square", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", Move{0x60, Knight, 0x52, Empty}, 0},
        // A promotion counts its gain; the rook then takes the new queen.
        {"promotion under attack", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         Move{0x16, Queen, 0x17, FlagPromotion | Empty}, -100},
        {"capturing promotion", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         Move{0x16, Queen, 0x07, takes(Rook | BlackBit) | FlagPromotion}, 1546},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", Move{0x44, Pawn, 0x35, 0xCC}, 100},
    };
    for (const ExchangeCase& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->exchangeValue(c.move), c.value) << c.name;
    }
}

TEST(ExchangeValue, PieceStandingOnASquare) {
    struct Case {
        const char* fen;
        const char* square;
        int16_t value;
    };
    const Case cases[] = {
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "d5", -340}, // attacked by a pawn
        {"4k3/8/2p5/3n4/8/8/8/3QK3 w - - 0 1", "d5", 0},   // defended, only a queen attacks
        {"4k3/8/8/3n4/8/8/8/3QK3 w - - 0 1", "d5", -340},
        {"4k3/8/8/3n4/8/8/8/4K3 w - - 0 1", "d5", 0},
        {"4k3/8/8/8/8/2n5/4P3/6K1 w - - 0 1", "e2", -100}, // a white piece in danger
        {"4k3/8/8/8/8/2n5/4P3/4K3 w - - 0 1", "e2", 0},    // the king defends it
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->squareExchangeValue(sq(c.square)), c.value) << c.fen;
    }
}

TEST(History, IndexedByTargetColourAndOrigin) {
    CVBoard board;
    board.historyTable[0x52 * 128 + 0x60] = 7;     // white g1-f3
    board.historyTable[0x52 * 128 + 8 + 0x60] = 9; // black g1-f3
    EXPECT_EQ(board.historyValue(sq("f3"), White, sq("g1")), 7u);
    EXPECT_EQ(board.historyValue(sq("f3"), Black, sq("g1")), 9u);
    EXPECT_EQ(board.historyValue(sq("g1"), White, sq("f3")), 0u);
    board.clearHistory();
    EXPECT_EQ(board.historyValue(sq("f3"), White, sq("g1")), 0u);
    EXPECT_EQ(board.historyValue(sq("f3"), Black, sq("g1")), 0u);
}

} // namespace
} // namespace vardle
