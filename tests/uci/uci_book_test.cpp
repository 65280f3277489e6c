// The adapter's opening book: the choice among a position's book moves, and OwnBook, BookFile
// and BookBestMove through the program.
#include "opening_book.h"

#include "api/temp_dir.h"
#include "polyglot_key.h"
#include "support/book_file.h"
#include "uci_test_helpers.h"

#include <gtest/gtest.h>

#include <set>

namespace vardle::uci::test {
namespace {

using vardle::testing::bookCode;
using vardle::testing::TempDir;
using vardle::testing::writeBook;

TEST(BookChoice, PicksInProportionToTheWeights) {
    const auto book = [](std::vector<int> weights) {
        std::vector<host::BookMove> moves;
        for (int weight : weights) moves.push_back({"a2a3", weight});
        return moves;
    };
    const struct {
        std::vector<int> weights;
        bool heaviest;
        uint64_t number;
        int pick;
    } cases[] = {
        // Weights 3, 0, 5: slots 0-2 for the first, 3-7 for the third, the draw taken modulo 8.
        {{3, 0, 5}, false, 0, 0},
        {{3, 0, 5}, false, 2, 0},
        {{3, 0, 5}, false, 3, 2},
        {{3, 0, 5}, false, 7, 2},
        {{3, 0, 5}, false, 8, 0},
        {{3, 0, 5}, false, ~uint64_t(0), 2}, // 2^64 - 1 = 7 modulo 8
        {{3, 0, 5}, true, 0, 2},
        {{4, 4}, true, 1, 0}, // the first of the heaviest
        {{65535, 65535}, false, 65535, 1},
        // No weight, no choice: the engine searches.
        {{0, 0}, false, 0, -1},
        {{0, 0}, true, 0, -1},
        {{}, false, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pickBookMove(book(c.weights), c.heaviest, c.number), c.pick)
            << c.weights.size() << " moves, draw " << c.number << (c.heaviest ? ", heaviest" : "");
}

// A book for the start position: e2e4 weight 1, d2d4 weight 0, g1f3 weight 3.
class UciBook : public ::testing::Test {
  protected:
    void SetUp() override {
        const uint64_t start = host::polyglotKey(host::ChessPosition());
        writeBook(path, {{start, bookCode("e2e4"), 1},
                         {start, bookCode("d2d4"), 0},
                         {start, bookCode("g1f3"), 3}});
    }
    // Sends the go and returns what came up to the bestmove.
    std::vector<std::string> go(UciProcess& engine, const std::string& command) {
        engine.send(command);
        return engine.readUntil("bestmove");
    }
    TempDir dir;
    const std::string path = dir.file("book.bin");
};

TEST_F(UciBook, OptionsAreOfferedAndTheBookFileIsReported) {
    UciProcess engine;
    engine.send("uci");
    const std::vector<std::string> lines = engine.readUntil("uciok");
    for (const char* option : {"option name OwnBook type check default false",
                               "option name BookFile type string default <empty>",
                               "option name BookBestMove type check default false"})
        EXPECT_TRUE(anyStartsWith(lines, option)) << option;

    const struct {
        std::string command;
        std::string reply;
    } cases[] = {
        {"setoption name BookFile value " + path,
         "info string opening book " + path + ": 3 entries"},
        {"setoption name BookFile value /nonexistent/book.bin",
         "info string opening book refused: /nonexistent/book.bin: cannot be opened"},
        // The path is echoed printable.
        {"setoption name BookFile value /no\x01where",
         "info string opening book refused: /no?where: cannot be opened"},
        {"setoption name BookFile value <empty>", "info string no opening book"},
        {"setoption name OwnBook value perhaps",
         "info string bad value for option OwnBook: perhaps"},
        {"setoption name BookBestMove value 1", "info string bad value for option BookBestMove: 1"},
    };
    for (const auto& c : cases) {
        engine.send(c.command);
        const std::vector<std::string> replies = engine.sync();
        EXPECT_EQ(replies, std::vector<std::string>{c.reply}) << c.command;
    }
}

TEST_F(UciBook, PlaysBookMovesAtOnceInGamesOnly) {
    UciProcess engine;
    engine.send("setoption name BookFile value " + path);
    engine.send("setoption name BookBestMove value true");
    engine.sync();
    engine.send("position startpos");
    // OwnBook is off by default.
    EXPECT_TRUE(anyStartsWith(go(engine, "go depth 2"), "info depth"));

    engine.send("setoption name OwnBook value true");
    for (const char* command : {"go wtime 60000 btime 60000", "go depth 8", "go movetime 5000"}) {
        const std::vector<std::string> lines = go(engine, command);
        EXPECT_EQ(lines, (std::vector<std::string>{"info string book move g1f3 (weight 3 of 4)",
                                                   "bestmove g1f3"}))
            << command;
    }
    // Analysis searches: go infinite, go ponder and a bare go wait for stop.
    for (const char* command : {"go infinite", "go ponder wtime 60000 btime 60000", "go"}) {
        engine.send(command);
        engine.readUntil("info depth 2 ");
        engine.send("stop");
        const std::vector<std::string> lines = engine.readUntil("bestmove");
        EXPECT_FALSE(anyStartsWith(lines, "info string book")) << command;
    }
    // Out of the book, the engine searches.
    engine.send("position startpos moves g1f3");
    EXPECT_TRUE(anyStartsWith(go(engine, "go depth 2"), "info depth"));
}

TEST_F(UciBook, ChoosesAtRandomByWeight) {
    UciProcess engine;
    engine.send("setoption name BookFile value " + path);
    engine.send("setoption name OwnBook value true");
    engine.send("position startpos");
    engine.sync();
    // e2e4 one time in four, g1f3 three in four, d2d4 (weight 0) never: sixty answers have
    // both of the first two but for a chance of 3e-8.
    std::set<std::string> played;
    for (int i = 0; i < 60; ++i) {
        const std::vector<std::string> lines = go(engine, "go wtime 60000 btime 60000");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(startsWith(lines[0], "info string book move ")) << lines[0];
        played.insert(wordAfter(lines[1], "bestmove"));
    }
    EXPECT_EQ(played, (std::set<std::string>{"e2e4", "g1f3"}));
}

TEST_F(UciBook, ARefusedBookLeavesTheGameToTheEngine) {
    TempDir other;
    std::ofstream(other.file("odd.bin")) << std::string(100, 'x');
    UciProcess engine;
    engine.send("setoption name OwnBook value true");
    engine.send("setoption name BookFile value " + path);
    engine.send("setoption name BookFile value " + other.file("odd.bin"));
    const std::vector<std::string> replies = engine.sync();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1], "info string opening book refused: " + other.file("odd.bin") +
                              ": not a Polyglot book: its size, 100 bytes, is not a multiple "
                              "of 16");
    engine.send("position startpos");
    const std::vector<std::string> lines = go(engine, "go depth 2");
    EXPECT_TRUE(anyStartsWith(lines, "info depth"));
    EXPECT_FALSE(anyStartsWith(lines, "info string book"));
}

} // namespace
} // namespace vardle::uci::test
