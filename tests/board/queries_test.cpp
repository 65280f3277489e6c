// Attack, pin and check questions asked of the board.
#include "support/board_fixture.h"
#include "support/board_helpers.h"

namespace vardle {
namespace {

using testing::boardFromFEN;
using testing::sq;

// A piece is pinned when the squares between it and its king are empty and the first piece met
// going away from the king is an enemy slider able to use that line. With the king on e1 and a
// bishop on e2, a rook or queen on e8 pins, while a bishop on e8 does not. Reaching the edge
// without meeting a piece means no pin.
TEST(IsPinned, OnlyByAnEnemySliderThatMovesAlongTheLine) {
    struct Case {
        const char* fen;
        Colour colour;
        const char* from;
        bool pinned;
    };
    const Case cases[] = {
        {"4r2k/8/8/8/8/8/4B3/4K3 w - - 0 1", White, "e2", true},
        {"4b2k/8/8/8/8/8/4B3/4K3 w - - 0 1", White, "e2", false}, // a bishop cannot use the file
        {"4q2k/8/8/8/8/8/4B3/4K3 w - - 0 1", White, "e2", true},
        {"4r2k/8/8/4P3/8/8/4B3/4K3 w - - 0 1", White, "e2", false}, // own piece beyond
        {"4r2k/8/8/4n3/8/8/4B3/4K3 w - - 0 1", White, "e2", false}, // enemy non-slider beyond
        {"4r2k/8/8/8/8/4B3/4N3/4K3 w - - 0 1", White, "e3", false}, // a piece before it
        {"7b/8/8/8/8/8/1N6/K6k w - - 0 1", White, "b2", true},
        {"7r/8/8/8/8/8/1N6/K6k w - - 0 1", White, "b2", false},
        {"7k/8/8/8/8/8/8/KN5r w - - 0 1", White, "b1", true},
        {"7k/8/8/8/8/8/8/KN5R w - - 0 1", White, "b1", false}, // own rook
        {"7k/8/8/8/8/8/8/KN6 w - - 0 1", White, "b1", false},  // the walk leaves the board
        {"N6k/8/8/8/8/8/8/K7 w - - 0 1", White, "a8", false},  // nothing beyond the edge
        {"7k/8/8/8/8/8/8/5NK1 w - - 0 1", White, "f1", false},
        {"7k/8/8/8/8/5N2/8/4K3 w - - 0 1", White, "f3", false}, // no line to the king
        {"4k3/4n3/8/8/8/8/8/4R2K b - - 0 1", Black, "e7", true},
        {"4k3/5p2/8/7Q/8/8/8/7K b - - 0 1", Black, "f7", true},
        {"4k3/5p2/8/7B/8/8/8/7K b - - 0 1", Black, "f7", true},
        {"4k3/5p2/8/7R/8/8/8/7K b - - 0 1", Black, "f7", false},
        {"4k3/4n3/8/8/8/8/4P3/4R2K b - - 0 1", Black, "e7", false}, // white pawn in between
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->isPinned(c.colour, sq(c.from), board->kingSquare[c.colour]), c.pinned)
            << c.fen << " " << c.from;
    }
}

// The walk starts one step from the given square and ends at the first piece or the board's edge.
// A step of +1 goes up the file, +16 toward the h-file and -17 down a diagonal, so e4 with -17
// visits d3, c2 and b1. From h8, +1 gives 0x78 and +16 gives 0x87, both off the board.
TEST(SliderBehind, FirstPieceAlongTheStep) {
    struct Case {
        const char* fen;
        Colour colour;
        const char* from;
        int step;
        bool found;
    };
    const Case cases[] = {
        {"4r2k/8/8/8/4K3/8/8/8 w - - 0 1", White, "e4", +1, true},
        {"4r2k/8/8/8/4K3/8/8/8 w - - 0 1", White, "e4", -1, false},
        {"4b2k/8/8/8/4K3/8/8/8 w - - 0 1", White, "e4", +1, false},
        {"4r2k/8/4N3/8/4K3/8/8/8 w - - 0 1", White, "e4", +1, false},
        {"7k/8/8/8/4K3/8/8/1b6 w - - 0 1", White, "e4", -17, true},
        {"7k/8/8/8/4K3/8/8/1q6 w - - 0 1", White, "e4", -17, true},
        {"7k/8/8/8/4K3/8/8/1r6 w - - 0 1", White, "e4", -17, false},
        {"4k2K/8/8/8/8/8/8/8 w - - 0 1", White, "h8", +1, false}, // off the board at once
        {"4k2K/8/8/8/8/8/8/8 w - - 0 1", White, "h8", +16, false},
        {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", Black, "e8", -16, false},
        {"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", Black, "e8", -1, true},
        {"4k3/8/8/8/8/8/8/4B1K1 b - - 0 1", Black, "e8", -1, false},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        // colour names the side under threat, so the slider has to belong to the other side.
        EXPECT_EQ(board->sliderBehind(c.colour, sq(c.from), c.step), c.found)
            << c.fen << " " << c.from << " " << c.step;
    }
}

// The moves are written out by hand: from, moving piece, to, and a last field that is Empty or
// FlagCapture with the captured piece's code, such as 11 for the black rook on e8. A square such
// as 0x43 is file 4 and rank 3, both counted from zero, which is e4.
struct MoveQuery {
    const char* fen;
    Move move;
    bool expected;
};

// Asked before the move is made, as the search does.
TEST(GivesDirectCheck, MovedPieceAttacksTheKingFromItsTarget) {
    // The line is judged with the piece still on its old square. From a8 the king on e8 is reached
    // by steps of +16 over b8, c8 and d8, so a knight on c8 is enough to stop the check. A pawn
    // counts by its capture steps: on d7 it hits e8, on e7 it does not. The first position cannot
    // arise in legal play, since the rook on e4 already attacks e8 with white to move.
    const MoveQuery cases[] = {
        // The rook still blocks its own way back toward the king.
        {"4k3/8/8/8/4R3/8/8/4K3 w - - 0 1", Move{0x43, Rook, 0x41, Empty}, false},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", Move{0x00, Rook, 0x07, Empty}, true},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", Move{0x00, Rook, 0x06, Empty}, false},
        {"2n1k3/8/8/8/8/8/8/R3K3 w - - 0 1", Move{0x00, Rook, 0x07, Empty}, false}, // blocked
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", Move{0x50, Bishop, 0x14, Empty}, true},
        {"4k3/3p4/8/8/8/8/8/4KB2 w - - 0 1", Move{0x50, Bishop, 0x14, Empty}, false},
        {"4k3/8/8/8/8/5N2/8/4K3 w - - 0 1", Move{0x52, Knight, 0x55, Empty}, true},
        {"4k3/8/8/8/8/5N2/8/4K3 w - - 0 1", Move{0x52, Knight, 0x54, Empty}, false},
        {"4k3/8/3P4/8/8/8/8/4K3 w - - 0 1", Move{0x35, Pawn, 0x36, Empty}, true},
        {"4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", Move{0x45, Pawn, 0x46, Empty}, false}, // below
        {"4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", Move{0x31, Queen, 0x37, Empty}, true},
        {"4k3/8/8/4n3/8/8/8/4K3 b - - 0 1", Move{0x44, Knight | BlackBit, 0x32, Empty}, true},
        {"4k3/8/8/4n3/8/8/8/4K3 b - - 0 1", Move{0x44, Knight | BlackBit, 0x23, Empty}, false},
        {"4k3/8/8/8/8/3p4/8/4K3 b - - 0 1", Move{0x32, Pawn | BlackBit, 0x31, Empty}, true},
        {"4k3/8/8/8/8/4p3/8/3K4 b - - 0 1", Move{0x42, Pawn | BlackBit, 0x41, Empty}, true},
        {"4k3/8/8/8/8/4p3/8/4K3 b - - 0 1", Move{0x42, Pawn | BlackBit, 0x41, Empty}, false},
        {"4k3/8/8/8/r7/8/8/6K1 b - - 0 1", Move{0x03, Rook | BlackBit, 0x00, Empty}, true},
    };
    for (const MoveQuery& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->givesDirectCheck(c.move), c.expected)
            << c.fen << " " << testing::diagnosticText(c.move);
    }
}

TEST(GivesDiscoveredCheck, VacatedSquareUncoversAnOwnSlider) {
    // The vacated square must lie on a line to the king, with an own slider for that line behind
    // it and nothing else between, and the target must be off the line. With the king on g7
    // (0x66), leaving d4 (0x33) opens the diagonal of +17 steps to the bishop on b2. A bishop
    // going from d4 to e5 still blocks that line, while one going to c5 uncovers the queen.
    const MoveQuery cases[] = {
        {"8/6k1/8/8/3N4/8/1B6/4K3 w - - 0 1", Move{0x33, Knight, 0x45, Empty}, true},
        {"8/6k1/8/8/3N4/2P5/1B6/4K3 w - - 0 1", Move{0x33, Knight, 0x45, Empty}, false},
        {"8/6k1/8/4P3/3N4/8/1B6/4K3 w - - 0 1", Move{0x33, Knight, 0x52, Empty}, false},
        {"8/6k1/8/8/3N4/8/1R6/4K3 w - - 0 1", Move{0x33, Knight, 0x45, Empty}, false},
        {"8/6k1/8/8/3N4/8/1b6/4K3 w - - 0 1", Move{0x33, Knight, 0x45, Empty}, false},
        {"8/6k1/8/8/3B4/8/1Q6/4K3 w - - 0 1", Move{0x33, Bishop, 0x44, Empty}, false}, // along
        {"8/6k1/8/8/3B4/8/1Q6/4K3 w - - 0 1", Move{0x33, Bishop, 0x24, Empty}, true},
        {"k7/1N6/8/8/8/8/8/4K3 w - - 0 1", Move{0x16, Knight, 0x34, Empty}, false}, // no slider
        {"4r3/8/8/4n3/8/8/8/4K2k b - - 0 1", Move{0x44, Knight | BlackBit, 0x25, Empty}, true},
        {"4b3/8/8/4n3/8/8/8/4K2k b - - 0 1", Move{0x44, Knight | BlackBit, 0x25, Empty}, false},
    };
    for (const MoveQuery& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->givesDiscoveredCheck(c.move), c.expected)
            << c.fen << " " << testing::diagnosticText(c.move);
    }
}

TEST(IsMoveLegal, PinsAndKingSteps) {
    // A pinned piece may move as long as it stays on its line, which includes taking the pinner:
    // the e2 rook may go to e5 or e8 but not to d2. A king may not step onto an attacked square,
    // and captures follow the same rule: the knight on f2 may be taken when nothing guards it, but
    // not once the pawn on g3 does.
    const MoveQuery cases[] = {
        {"4r2k/8/8/8/8/8/4B3/4K3 w - - 0 1", Move{0x41, Bishop, 0x32, Empty}, false},
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", Move{0x41, Rook, 0x44, Empty}, true}, // along
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", Move{0x41, Rook, 0x47, FlagCapture | 11}, true},
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", Move{0x41, Rook, 0x31, Empty}, false},
        {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", Move{0x41, Knight, 0x22, Empty}, false},
        {"4b2k/8/8/8/8/8/4N3/4K3 w - - 0 1", Move{0x41, Knight, 0x22, Empty}, true},
        {"7k/8/8/8/8/5N2/8/4K3 w - - 0 1", Move{0x52, Knight, 0x44, Empty}, true}, // off line
        {"7k/8/8/8/8/8/7r/4K3 w - - 0 1", Move{0x40, King, 0x41, Empty}, false},
        {"7k/8/8/8/8/8/7r/4K3 w - - 0 1", Move{0x40, King, 0x30, Empty}, true},
        {"5r1k/8/8/8/8/8/8/4K3 w - - 0 1", Move{0x40, King, 0x51, Empty}, false},
        {"5r1k/8/8/8/8/8/8/4K3 w - - 0 1", Move{0x40, King, 0x31, Empty}, true},
        {"7k/8/8/8/8/8/5n2/4K3 w - - 0 1", Move{0x40, King, 0x51, FlagCapture | 10}, true},
        {"7k/8/8/8/8/6p1/5n2/4K3 w - - 0 1", Move{0x40, King, 0x51, FlagCapture | 10}, false},
        {"4k3/4n3/8/8/8/8/8/4R2K b - - 0 1", Move{0x46, Knight | BlackBit, 0x25, Empty}, false},
        {"4k3/5p2/8/7B/8/8/8/7K b - - 0 1", Move{0x56, Pawn | BlackBit, 0x55, Empty}, false},
        {"4k3/5p2/6B1/8/8/8/8/7K b - - 0 1", Move{0x56, Pawn | BlackBit, 0x65, FlagCapture | 1},
         true}, // takes its pinner
    };
    for (const MoveQuery& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->isMoveLegal(c.move), c.expected)
            << c.fen << " " << testing::diagnosticText(c.move);
    }
}

TEST(PieceHasMove, ByPieceKind) {
    struct Case {
        const char* fen;
        const char* square;
        bool hasMove;
    };
    // Pins and attacked squares count here as well as blocked ones. A bishop pinned on a file has
    // no move, yet one pinned on a diagonal does. A queen on c2 covers a2, b1 and b2 around the
    // king on a1; with the queen on d2, b1 is free. For a pawn, a push, a capture or en passant is
    // enough by itself.
    const Case cases[] = {
        {"4r2k/8/8/8/8/8/4B3/4K3 w - - 0 1", "e2", false}, // pinned on a file
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2", true},
        {"4r2k/8/8/8/8/8/4Q3/4K3 w - - 0 1", "e2", true},
        {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", false},
        {"7b/8/8/8/8/8/1B6/K6k w - - 0 1", "b2", true}, // along its diagonal pin
        {"7b/8/8/8/8/8/1R6/K6k w - - 0 1", "b2", false},
        {"7k/8/8/8/8/1P6/2P5/N3K3 w - - 0 1", "a1", false}, // both knight squares own
        {"7k/8/8/8/8/8/2P5/N3K3 w - - 0 1", "a1", true},
        {"7k/8/8/8/8/8/PP6/BN2K3 w - - 0 1", "a1", false}, // bishop boxed in
        {"7k/8/8/8/8/4p3/4P3/4K3 w - - 0 1", "e2", false}, // blocked pawn
        {"7k/8/8/8/8/3pp3/4P3/4K3 w - - 0 1", "e2", true}, // but it can take
        {"7k/8/8/8/8/8/P7/7K w - - 0 1", "a2", true},
        {"7k/8/8/8/8/p7/P7/7K w - - 0 1", "a2", false}, // a-file pawn: no capture off the board
        {"7k/8/8/8/8/7p/7P/K7 w - - 0 1", "h2", false},
        {"7k/8/8/8/8/2b5/1P6/K7 w - - 0 1", "b2", true}, // takes its pinner
        {"7k/8/8/8/3b4/8/1P6/K7 w - - 0 1", "b2", false},
        {"7k/8/4n3/3pP3/8/8/8/K7 w - d6 0 1", "e5", true}, // en passant only
        {"7k/8/4n3/3pP3/8/8/8/K7 w - - 0 1", "e5", false},
        {"7k/8/8/8/8/8/2q5/K7 w - - 0 1", "a1", false},
        {"7k/8/8/8/8/8/3q4/K7 w - - 0 1", "a1", true},
        {"k7/8/8/8/8/4p3/4P3/7K b - - 0 1", "e3", false},
        {"k7/8/8/8/8/4p3/3PP3/7K b - - 0 1", "e3", true},
        {"k7/p7/P7/8/8/8/8/7K b - - 0 1", "a7", false},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        // pieceHasMove takes a record rather than a square, so recordOn turns the one into the
        // other.
        EXPECT_EQ(board->pieceHasMove(board->recordOn(sq(c.square))), c.hasMove)
            << c.fen << " " << c.square;
    }
}

TEST(IsStalemate, NoMoveAndNotInCheck) {
    struct Case {
        const char* fen;
        bool stalemate;
    };
    // Each stalemate has a near twin that fails for one reason: the queen on g7 instead of f7
    // gives mate, removing the bishop on a1 frees the knight on g7, and naming c6 as the en
    // passant square lets the b5 pawn take.
    const Case cases[] = {
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", true},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", false},   // mate is not stalemate
        {"5K1k/6n1/6P1/8/8/8/8/B7 b - - 0 1", true}, // the knight is pinned
        {"5K1k/6n1/6P1/8/8/8/8/8 b - - 0 1", false},
        {"4k3/8/1p6/1Pp5/8/8/2q5/K7 w - - 0 1", true},
        {"4k3/8/1p6/1Pp5/8/8/2q5/K7 w - c6 0 1", false}, // en passant is a move
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->isStalemate(), c.stalemate) << c.fen;
        // The reference: no legal move and not in check.
        EXPECT_EQ(c.stalemate, !board->inCheck() && testing::legalMoves(*board).empty()) << c.fen;
    }
}

TEST(HasLowMobility, FewMobilePieces) {
    struct Case {
        const char* fen;
        Colour colour;
        bool low;
    };
    // Both the king's freedom and the other pieces that can move count. On a1 the bare king has
    // three squares and is low; on e4 it has eight and is not. One mobile bishop beside a shut-in
    // king is still low, but a queen is not, nor are a rook and a knight together. In the bishop
    // case the pawn on a2 is blocked by a3 and adds nothing.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", White, false},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", White, true},
        {"7k/8/8/8/4K3/8/8/8 w - - 0 1", White, false}, // more than three king squares
        {"7k/8/8/8/8/8/8/KQ6 w - - 0 1", White, false}, // a mobile queen is one too many
        {"7k/8/8/8/8/8/8/KRN5 w - - 0 1", White, false},
        {"7k/8/8/8/8/p7/P7/KB6 w - - 0 1", White, true},
        {"kb6/p7/P7/8/8/8/8/7K b - - 0 1", Black, true},
        {"kb6/p7/P7/8/8/8/8/7K w - - 0 1", Black, true},      // asked for the side not to move
        {"7k/8/8/8/8/8/PPPPPPPP/K7 w - - 0 1", White, false}, // pawns count when mobile
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->hasLowMobility(c.colour), c.low) << c.fen;
    }
}

} // namespace
} // namespace vardle
