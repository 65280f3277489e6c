// The adapter between searches: handshake, options, positions, and input it must survive.
#include "uci_test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vardle::uci::test {
namespace {

// The greeting is read before anything is sent, and the uci reply is then checked from its first
// line, so the id lines must lead it, name before author.
TEST(UciHandshake, NamesTheEngineAndEveryOptionThenAnswersReady) {
    UciProcess engine;
    // Unasked, before any command: a GUI that waits for the engine's first words gets them.
    EXPECT_EQ(engine.greeting(), "Quellbar 1.0 by Orlan Tessick + Ruwen Plaat");
    engine.send("uci");
    std::vector<std::string> lines = engine.readUntil("uciok");
    // An assertion, not an expectation: the next checks index the vector, and a shorter reply
    // would be read past its end.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "id name Quellbar 1.0");
    EXPECT_EQ(lines[1], "id author Orlan Tessick + Ruwen Plaat");
    // Matching by prefix pins names and types while leaving defaults and ranges free, except for
    // King Safety, whose limits are spelled out.
    for (const char* option : {"option name Hash type spin", "option name Clear Hash type button",
                               "option name MultiPV type spin", "option name Ponder type check",
                               "option name Move Overhead type spin", "option name Log type check",
                               "option name Log Directory type string",
                               "option name King Safety type spin min 50 max 150 default 100"})
        EXPECT_TRUE(anyStartsWith(lines, option)) << option;
    // An empty sync shows that nothing trails behind uciok.
    EXPECT_TRUE(engine.sync().empty());
    engine.send("quit");
    ASSERT_TRUE(engine.waitExit(10s));
    EXPECT_EQ(engine.status(), 0);
}

// One engine runs through the whole test, so the order matters: silence with debug off, then the
// same kinds of change with debug on, then bad values, then accepted ones.
TEST(UciOptions, HashRebuildsTheLibraryAndBadSettingsAreReported) {
    UciProcess engine;
    // The rebuild and the clearing say so only to a GUI that asked for diagnostics.
    for (const char* quiet : {"setoption name Hash value 8", "setoption name Clear Hash"}) {
        engine.send(quiet);
        EXPECT_TRUE(engine.sync().empty()) << quiet;
    }
    engine.send("debug on");
    engine.send("setoption name Hash value 16");
    EXPECT_TRUE(anyStartsWith(engine.sync(), "info string hash 16 MB"));
    // A search after the rebuild shows that the new library can take a position and play, not just
    // that it announced its size.
    engine.send("position startpos moves d2d4");
    EXPECT_TRUE(startsWith(searchFor(engine, "go depth 4"), "bestmove "));

    struct Case {
        const char* command;
        const char* reply;
    };
    // The two rows that clear the tables expect a message only because debug was switched on
    // above; the same Clear Hash command was silent before that.
    const Case cases[] = {
        {"setoption name Hash value lots", "info string bad value for option Hash"},
        {"setoption name MultiPV value", "info string bad value for option MultiPV"},
        {"setoption name Ponder value maybe", "info string bad value for option Ponder"},
        {"setoption name Nonsense value 3", "info string unknown option: Nonsense"},
        {"setoption name Clear Hash", "info string Hashtables cleared"},
        {"ucinewgame", "info string Hashtables cleared"},
    };
    for (const Case& c : cases) {
        engine.send(c.command);
        EXPECT_TRUE(anyStartsWith(engine.sync(), c.reply)) << c.command;
    }
    // Accepted settings say nothing; option names ignore case.
    for (const char* quiet :
         {"setoption name hash value 16", "setoption name multipv value 2",
          "setoption name Ponder value true", "setoption name king safety value 120",
          "setoption name Move Overhead value 100"}) {
        // Debug is still on and 16 MB is already the size, so silence for the hash row also shows
        // that repeating the current value does not announce a rebuild.
        engine.send(quiet);
        EXPECT_TRUE(engine.sync().empty()) << quiet;
    }
}

TEST(UciOptions, TheLogSwitchWritesTheEngineLogWithItsOwnOptionsIntoTheDirectory) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vardle_uci_log_" + std::to_string(getpid()));
    // A leftover directory under the same id could hold old logs, which would spoil the checks on
    // vardle.000 and vardle.001.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The block ends the engine object's life before the log is opened for reading.
        UciProcess engine;
        // The directory goes in before the switch, so it is known when logging starts; King Safety
        // is then set between on and off, so that its SetParam call falls inside the logged
        // stretch.
        engine.send("setoption name Log Directory value " + dir.string());
        engine.send("setoption name Log value true");
        engine.sync();
        engine.send("setoption name King Safety value 120");
        engine.send("setoption name Log value false");
        engine.sync();
    }
    std::ifstream log(dir / "vardle.000");
    ASSERT_TRUE(log) << "no log in " << dir;
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function instead of building a string.
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("SetParam(Name=King Safety, Value=120)"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(dir / "vardle.001"));
    // Reached only if the log could be opened: a failed assertion above returns early and leaves
    // the directory in place.
    std::filesystem::remove_all(dir);
}

// Each list is played twice, by the engine and by positionAfter, and the engine's move must be
// legal in the position the helper reaches. A move list dropped or cut short tends to show up as a
// move for the wrong side or from the wrong square.
TEST(UciPositions, TheGameMovesAreAppliedBeforeTheSearch) {
    struct Case {
        const char* fen; // empty: the start position
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"", {"e2e4", "e7e5", "g1f3"}},
        {"", {"e2e4", "d7d5", "e4d5", "c7c5", "d5c6"}},             // en passant
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e8c8"}}, // castling both ways
        {"8/4P3/8/8/8/8/1k6/7K w - - 0 1", {"e7e8q", "b2c3"}},      // promotion
        {"8/4P3/8/8/8/8/1k6/7K w - - 0 1", {"e7e8N"}},              // either case
    };
    UciProcess engine;
    for (const Case& c : cases) {
        // An empty FEN selects startpos, so the first row sends "position startpos moves e2e4 e7e5
        // g1f3".
        std::string command = std::string("position ") +
                              (*c.fen ? std::string("fen ") + c.fen : std::string("startpos"));
        command += " moves";
        for (const std::string& move : c.moves) command += " " + move;
        engine.send(command);
        std::string best = wordAfter(searchFor(engine, "go depth 3"), "bestmove");
        // Only the helper gets lower case: the engine is sent e7e8N as written, while
        // positionAfter plays e7e8n.
        std::vector<std::string> lower = c.moves;
        for (std::string& m : lower)
            for (char& ch : m) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(isLegal(positionAfter(c.fen, lower), best)) << command << ": " << best;
    }
}

TEST(UciPositions, AnIllegalOrMalformedMoveEndsTheMoveListThere) {
    UciProcess engine;
    // In turn: a king move of two ranks, a move too short, squares off the board, a promotion from
    // e7, which e7e5 has just emptied, and the null move.
    for (const char* bad : {"e1e3", "e2", "zz99", "e7e8q", "0000"}) {
        // g1f3 would be legal here, so it tests the cut: had it been played, Black would be to
        // move and the answer would fail the check against the position after e7e5.
        engine.send(std::string("position startpos moves e2e4 e7e5 ") + bad + " g1f3");
        std::vector<std::string> lines = engine.sync();
        EXPECT_TRUE(anyStartsWith(lines, std::string("info string illegal move ") + bad)) << bad;
        std::string best = wordAfter(searchFor(engine, "go depth 2"), "bestmove");
        EXPECT_TRUE(isLegal(positionAfter("", {"e2e4", "e7e5"}), best)) << bad << ": " << best;
    }
}

TEST(UciPositions, MateAndStalemateAnswerTheNullMove) {
    UciProcess engine;
    // Black to move has no legal move in either: the first king is in check from the guarded queen
    // on g7, the second is not in check but has no free square.
    for (const char* fen : {"7k/5QQ1/8/8/8/8/8/K7 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
        engine.send(std::string("position fen ") + fen);
        EXPECT_EQ(searchFor(engine, "go wtime 1000 btime 1000"), "bestmove 0000") << fen;
    }
}

TEST(UciInput, GarbageIsReportedOrIgnoredAndTheEngineCarriesOn) {
    UciProcess engine;
    struct Case {
        // A std::string because two rows contain a zero byte, which needs an explicit length:
        // built from a plain literal, the FEN row would end after 30 of its 43 characters.
        std::string line;
        const char* reply; // what must come back before readyok, if anything
    };
    // Rows run in order on one engine, so settings carry over. Note the two Hash rows: -5 is read
    // and raised to 1 MB, while a number too long to represent is refused.
    const std::vector<Case> cases = {
        {"", ""},
        {"   \t ", ""},
        {"xyzzy", "info string unknown command: xyzzy"},
        {std::string("\x01\x02\xff\xfe binary", 12), "info string unknown command: ????"},
        {std::string(100000, 'x'), "info string unknown command: xxx"},
        {"position", "info string position needs startpos or fen"},
        {"position fen", "info string position needs startpos or fen"},
        {"position fen not/a/fen w - - 0 1", "info string invalid FEN"},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "info string invalid FEN"},
        {std::string("position fen 4k3/8/8/8/8/8/8/3\0K3 w - - 0 1", 43),
         "info string invalid FEN"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 9 9",
         "info string invalid FEN"},
        {"position fen QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/k1K5 b - - 0 1",
         "info string more than 16 men a side"},
        {"position fen 4k3/8/8/8/8/8/8/4K2R b K - 0 1 moves", ""},
        {"position startpos moves", ""},
        {"setoption", "info string unknown option"},
        {"setoption name value", "info string unknown option"},
        {"debug on", ""}, // the rebuild's message below is a diagnostic
        {"setoption name Hash value -5", "info string hash 1 MB"},
        {"setoption name Hash value 99999999999999999999999", "info string bad value"},
        {"stop", ""},
        {"ponderhit", ""},
        {"debug", ""},
        {"register later", ""},
        {"go wtime -100 btime -100 winc -5 binc -5 movestogo -3", ""},
        {"go depth -4", ""},
        {"go depth", ""},
        {"go depth 2 searchmoves e2e4 d2d4", "info string searchmoves is not supported"},
        {"go nodes abc depth 2", ""},
        {"go movetime 99999999999999999999", ""},
        {"go wtime 9223372036854775807 btime 9223372036854775807 winc 9223372036854775807 "
         "binc 9223372036854775807 movetime 9223372036854775807",
         ""},
    };
    for (const Case& c : cases) {
        engine.send(c.line);
        std::vector<std::string> lines;
        if (startsWith(c.line, "go")) {
            // Several of these searches have no near limit, so each is stopped at once; the wait
            // for bestmove also keeps its output out of the next row.
            engine.send("stop");
            lines = engine.readUntil("bestmove");
        }
        std::vector<std::string> rest = engine.sync();
        lines.insert(lines.end(), rest.begin(), rest.end());
        // An empty reply means that nothing is checked here, not that the engine must stay silent.
        if (*c.reply) {
            EXPECT_TRUE(anyStartsWith(lines, c.reply)) << c.line.substr(0, 80);
        }
        // Once the process is gone the remaining rows could tell nothing, so the test ends here,
        // naming at most 80 characters of the line that did it.
        ASSERT_TRUE(engine.running()) << c.line.substr(0, 80);
    }
    // A command after unknown words is still read.
    engine.send("joho isready");
    engine.readUntil("readyok");
    engine.send("position startpos moves g1f3");
    std::string best = wordAfter(searchFor(engine, "go depth 3"), "bestmove");
    EXPECT_TRUE(isLegal(positionAfter("", {"g1f3"}), best)) << best;
    // End of input is a quit.
    engine.closeInput();
    ASSERT_TRUE(engine.waitExit(10s));
    EXPECT_EQ(engine.status(), 0);
}

} // namespace
} // namespace vardle::uci::test
