// Text forms of pieces, squares and moves.
#include "board/text.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

#include <sstream>

namespace vardle {
namespace {

using testing::diagnosticText;

// Checks the conversions between board values and text by comparing them with fixed tables. Piece
// letters and squares are tested in both directions, moves in writing alone: a long diagnostic
// form and a short coordinate form. The tests share no state, and each written value gets a fresh
// stream, so one result cannot run into the next.
TEST(PieceText, LettersAndCodes) {
    const char* letters = "KBNRPQkbnrpq";
    // Codes pair up with the letters by index. A black code is the white one plus 8: K is 0 and k
    // is 8.
    const PieceCode codes[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(pieceFromLetter(letters[i]), codes[i]) << letters[i];
        std::ostringstream out;
        pieceLetter(out, codes[i]);
        EXPECT_EQ(out.str(), std::string(1, letters[i]));
    }
    // '#' reads as Empty although the writer emits it for code 6. The failure message prints a
    // number because '\0' would not show.
    for (char other : {'x', '1', ' ', '#', '%', '\0', '/'})
        EXPECT_EQ(pieceFromLetter(other), Empty) << int(other);

    struct Case {
        PieceCode code;
        const char* letter;
    };
    const Case others[] = {{6, "#"}, {7, " "}, {14, "?"}, {15, "?"}, {200, "?"}};
    for (const Case& c : others) {
        std::ostringstream out;
        pieceLetter(out, c.code);
        EXPECT_EQ(out.str(), c.letter) << int(c.code);
    }
}

TEST(SquareText, ReadsEitherCaseAndWritesOffBoardValues) {
    struct Case {
        const char* text;
        Square square;
    };
    // The file is the high hex digit and the rank the low one, both from zero: e3 is file 4, rank
    // 2, so 0x42. Text one step off the board is still converted: i1 gives 0x80 and a9 gives 0x08.
    const Case read[] = {{"e3", 0x42}, {"E3", 0x42}, {"a1", 0x00}, {"h8", 0x77},
                         {"H1", 0x70}, {"a8", 0x07}, {"i1", 0x80}, {"a9", 0x08}};
    for (const Case& c : read) EXPECT_EQ(squareFromText(c.text), c.square) << c.text;

    const Case written[] = {{"e3", 0x42}, {"h8", 0x77}, {"ob88", 0x88}, {"ob78", 0x78}};
    for (const Case& c : written) {
        std::ostringstream out;
        writeSquare(out, c.square);
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(MoveText, DiagnosticForm) {
    struct Case {
        Move move;
        const char* text;
    };
    // Fields are origin, piece, target, then flags combined with the captured piece. For a
    // promotion the piece field holds the new piece, so Queen from 0x46 to 0x47 is written with a
    // leading P and a trailing Q.
    const Case cases[] = {
        {NullMove, "Null"},
        {NoMove, "IlMove"},
        {Move{0x41, Pawn, 0x43, Empty}, "Pe2-e4"},
        {Move{0x52, Knight, 0x44, FlagCapture | (Pawn | BlackBit)}, "Nf3xpe5"},
        {Move{0x44, Pawn, 0x35, 0xCC}, "Pe5xd6ep"},
        {Move{0x33, Pawn | BlackBit, 0x22, 0xC4}, "pd4xc3ep"},
        {Move{0x46, Queen, 0x47, FlagPromotion | Empty}, "Pe7-e8Q"},
        // Mover, victim and promoted piece each keep their own colour's case.
        {Move{0x41, Queen | BlackBit, 0x30, FlagCapture | FlagPromotion | Rook}, "pe2xRd1q"},
        {Move{0x46, Knight, 0x57, FlagCapture | FlagPromotion | (Bishop | BlackBit)}, "Pe7xbf8N"},
        {WhiteCastleShort, "Ke1-g1"},
        {BlackCastleLong, "ke8-c8"},
    };
    for (const Case& c : cases) EXPECT_EQ(diagnosticText(c.move), c.text);
}

TEST(MoveText, CoordinateForm) {
    EXPECT_EQ(coordinateText(Move{0x41, Pawn, 0x43, Empty}), "e2e4");
    // The promotion letter is lower case for either colour, unlike in the diagnostic form.
    EXPECT_EQ(coordinateText(Move{0x46, Queen, 0x47, FlagPromotion | Empty}), "e7e8q");
    EXPECT_EQ(coordinateText(Move{0x41, Knight | BlackBit, 0x40, FlagPromotion | Empty}), "e2e1n");
    EXPECT_EQ(coordinateText(NoMove), "0000");
}

} // namespace
} // namespace vardle
