// Polyglot books: the key, the move codes, the reader's search and checks, and Debian's
// gnuchess-book read when it is installed.
#include "polyglot_book.h"

#include "api/temp_dir.h"
#include "chess_position.h"
#include "polyglot_key.h"
#include "support/book_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vardle::host {
namespace {

using testing::bookCode;
using testing::BookRecord;
using testing::TempDir;
using testing::writeBook;

ChessPosition after(const std::vector<std::string>& moves, const std::string& fen = "") {
    ChessPosition position;
    if (!fen.empty()) {
        EXPECT_TRUE(position.setFEN(fen)) << fen;
    }
    for (const std::string& move : moves) EXPECT_TRUE(position.play(move)) << move;
    return position;
}

std::vector<std::string> moveTexts(const std::vector<BookMove>& moves) {
    std::vector<std::string> texts;
    for (const BookMove& move : moves) texts.push_back(move.move);
    return texts;
}

TEST(PolyglotKey, KnownPositions) {
    // The keys the format publishes with its numbers: castling rights lost by a king move, and
    // en passant squares with and without a pawn beside to take.
    const struct {
        std::vector<std::string> moves;
        uint64_t key;
    } cases[] = {
        {{}, 0x463b96181691fc9c},
        {{"e2e4"}, 0x823c9b50fd114196},
        {{"e2e4", "d7d5"}, 0x0756b94461c50fb0},
        {{"e2e4", "d7d5", "e4e5"}, 0x662fafb965db29d4},
        {{"e2e4", "d7d5", "e4e5", "f7f5"}, 0x22a48b5a8e47ff78},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2"}, 0x652a607ca3f242c1},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"}, 0x00fdd303c946bdd9},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"}, 0x3c8123ea7b067637},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"}, 0x5c3f9b829b279560},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& move : c.moves) line += move + " ";
        EXPECT_EQ(polyglotKey(after(c.moves)), c.key) << line;
    }
    // The same men and rights reached by different roads share a key; FEN and moves agree.
    EXPECT_EQ(polyglotKey(after({"g1f3", "g8f6", "f3g1", "f6g8"})), 0x463b96181691fc9cu);
    EXPECT_EQ(polyglotKey(after({}, "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6")),
              0x22a48b5a8e47ff78u);
}

TEST(PolyglotMoveCode, ReadsSquaresAndPromotions) {
    const struct {
        uint16_t code;
        const char* text;
    } cases[] = {
        // The starting square (rank * 8 + file) << 6 | the target square, promotion << 12.
        {12 << 6 | 28, "e2e4"},
        {4 << 6 | 7, "e1h1"}, // castling as the book writes it
        {60 << 6 | 56, "e8a8"},
        {1 << 12 | 52 << 6 | 60, "e7e8n"},
        {2 << 12 | 52 << 6 | 61, "e7f8b"},
        {3 << 12 | 52 << 6 | 60, "e7e8r"},
        {4 << 12 | 9 << 6 | 0, "b2a1q"},
    };
    for (const auto& c : cases) EXPECT_EQ(bookMoveText(c.code), c.text) << std::hex << c.code;
}

TEST(PolyglotBook, FindsEveryEntryOfAKeyWhereverItLies) {
    // Keys 0, 10, 20, ...; the first, one in the middle and the last filed three times, the
    // weight numbering the entries in file order.
    const uint64_t middleKey = 5000, lastKey = ~uint64_t(0);
    std::vector<BookRecord> records;
    uint16_t number = 0;
    for (uint64_t key = 0; key < 10000; key += 10) {
        const int copies = key == 0 || key == middleKey ? 3 : 1;
        for (int i = 0; i < copies; ++i) records.push_back({key, 0, number++});
    }
    for (int i = 0; i < 3; ++i) records.push_back({lastKey, 0, number++});
    TempDir dir;
    writeBook(dir.file("keys.bin"), records);
    CPolyglotBook book;
    ASSERT_EQ(book.open(dir.file("keys.bin")), "");
    EXPECT_EQ(book.entryCount(), records.size());

    const struct {
        uint64_t key;
        std::vector<uint16_t> numbers;
    } cases[] = {
        {0, {0, 1, 2}},
        {10, {3}},
        {middleKey, {502, 503, 504}},
        {9990, {1003}},
        {lastKey, {1004, 1005, 1006}},
        {5, {}},
        {4995, {}},
        {10000, {}},
        {lastKey - 1, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> found;
        for (const BookEntry& entry : book.entries(c.key)) {
            EXPECT_EQ(entry.key, c.key);
            found.push_back(entry.weight);
        }
        EXPECT_EQ(found, c.numbers) << c.key;
    }
}

TEST(PolyglotBook, RefusesFilesThatAreNotBooks) {
    TempDir dir;
    std::ofstream(dir.file("odd.bin"), std::ios::binary) << std::string(17, 'x');
    writeBook(dir.file("unsorted.bin"), {{7, 0, 1}, {3, 0, 1}});
    // Out of order where the check's second block of 4096 entries begins.
    std::vector<BookRecord> records;
    for (uint64_t key = 1; key <= 5000; ++key) records.push_back({key == 4097 ? 1 : key, 0, 1});
    writeBook(dir.file("late.bin"), records);
    writeBook(dir.file("good.bin"), {{polyglotKey(ChessPosition()), bookCode("e2e4"), 1}});

    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"missing.bin", "cannot be opened"},
        {".", "not a regular file"},
        {"odd.bin", "its size, 17 bytes, is not a multiple of 16"},
        {"unsorted.bin", "its keys are not sorted (entry 1)"},
        {"late.bin", "its keys are not sorted (entry 4096)"},
    };
    for (const auto& c : cases) {
        CPolyglotBook book;
        // A refused file also closes the book that was open.
        ASSERT_EQ(book.open(dir.file("good.bin")), "");
        const std::string message = book.open(dir.file(c.file));
        EXPECT_NE(message.find(c.says), std::string::npos) << c.file << ": " << message;
        EXPECT_FALSE(book.isOpen()) << c.file;
        EXPECT_TRUE(book.moves(ChessPosition()).empty()) << c.file;
    }
}

TEST(PolyglotBook, GivesTheLegalMovesWithCastlingAsTheKingsDoubleStep) {
    const std::string castles = "r3k2r/p6p/8/8/8/8/P6P/R3K2R w KQkq - 0 1";
    const struct {
        std::string fen;
        std::vector<std::string> entries; // as the book writes them
        std::vector<std::string> moves;
        int skipped;
    } cases[] = {
        {castles, {"e1h1", "e1a1", "a1b1", "e1e3", "h1h2"}, {"e1g1", "e1c1", "a1b1"}, 2},
        {"r3k2r/p6p/8/8/8/8/P6P/R3K2R b KQkq - 0 1", {"e8h8", "e8a8"}, {"e8g8", "e8c8"}, 0},
        // A rook on e1 going to h1 is a rook move; a king without the right does not castle.
        {"3k4/8/8/8/8/8/3K4/4R3 w - - 0 1", {"e1h1"}, {"e1h1"}, 0},
        {"r3k2r/p6p/8/8/8/8/P6P/R3K2R w kq - 0 1", {"e1h1"}, {}, 1},
        {"8/4P3/8/8/8/8/k7/2K5 w - - 0 1", {"e7e8q", "e7e8n", "e7e8"}, {"e7e8q", "e7e8n"}, 1},
    };
    for (const auto& c : cases) {
        const ChessPosition position = after({}, c.fen);
        std::vector<BookRecord> records;
        uint16_t weight = 1;
        for (const std::string& move : c.entries)
            records.push_back({polyglotKey(position), bookCode(move), weight++});
        TempDir dir;
        writeBook(dir.file("book.bin"), records);
        CPolyglotBook book;
        ASSERT_EQ(book.open(dir.file("book.bin")), "");
        int skipped = -1;
        const std::vector<BookMove> moves = book.moves(position, &skipped);
        EXPECT_EQ(moveTexts(moves), c.moves) << c.fen;
        EXPECT_EQ(skipped, c.skipped) << c.fen;
        // Another position, another key: nothing.
        EXPECT_TRUE(book.moves(ChessPosition()).empty());
    }
}

TEST(PolyglotBook, WeightsComeThroughAsFiled) {
    TempDir dir;
    const uint64_t start = polyglotKey(ChessPosition());
    writeBook(dir.file("book.bin"),
              {{start, bookCode("e2e4"), 65535}, {start, bookCode("d2d4"), 0}, {start, 0, 9}});
    CPolyglotBook book;
    ASSERT_EQ(book.open(dir.file("book.bin")), "");
    const std::vector<BookMove> moves = book.moves(ChessPosition());
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].weight, 65535);
    EXPECT_EQ(moves[1].weight, 0);
}

// Debian's gnuchess-book: a real book of 180,358 entries.
TEST(GnuChessBook, KnowsTheStartAndAFrenchWithoutEnPassant) {
    if (!std::filesystem::exists(VARDLE_GNUCHESS_BOOK)) GTEST_SKIP() << "gnuchess-book is missing";
    CPolyglotBook book;
    ASSERT_EQ(book.open(VARDLE_GNUCHESS_BOOK), "");
    EXPECT_EQ(book.entryCount(), 180358u);
    const std::vector<std::string> start = moveTexts(book.moves(ChessPosition()));
    EXPECT_EQ(start.size(), 13u);
    for (const char* move : {"e2e4", "d2d4", "g1f3", "c2c4"})
        EXPECT_NE(std::find(start.begin(), start.end(), move), start.end()) << move;
    // 1.e4 e6 2.d4 d5 3.e5 c5: the FEN names c6, but no white pawn can take there.
    const ChessPosition french = after({"e2e4", "e7e6", "d2d4", "d7d5", "e4e5", "c7c5"});
    EXPECT_EQ(french.enPassantSquare(), 42);
    int skipped = -1;
    EXPECT_EQ(book.moves(french, &skipped).size(), 4u);
    EXPECT_EQ(skipped, 0);
}

} // namespace
} // namespace vardle::host
