// The command-line tool as scripts use it: its last lines, its exit status.
#include "api/temp_dir.h"
#include "chess_position.h"
#include "polyglot_key.h"
#include "project_version.h"
#include "support/book_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Holds what one finished run left behind: its whole standard output and its exit status, or -1
// when there is no exit status to report.
struct ToolRun {
    std::string out;
    int status;
};

// Runs a program with the arguments (shell words), standard input empty, standard error
// dropped.
ToolRun runProgram(const std::string& program, const std::string& arguments) {
    // A shell parses this string, so callers quote a FEN themselves: its spaces would otherwise
    // split it into several arguments.
    std::string command = program + " " + arguments + " </dev/null 2>/dev/null";
    // The status starts at -1, which no test expects, so a failed popen shows up as a wrong
    // status.
    ToolRun run{"", -1};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reading goes on until the program closes its output, so it is not cut off by a closed pipe.
    // Bytes are appended by count, since fread adds no terminator.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    int status = pclose(pipe);
    // pclose returns a wait status with the exit code packed inside; WEXITSTATUS has a meaning
    // only after a normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ToolRun runTool(const std::string& arguments) {
    return runProgram(VARDLE_CLI_PATH, arguments);
}

// Returns the last line that is not empty, without its newline: "a\nb\n\n" gives "b". Text that is
// empty or all newlines gives "".
std::string lastLine(const std::string& text) {
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    size_t start = text.rfind('\n', end);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, end - start + 1);
}

// Finds the last line that begins with the prefix and returns it whole, or "" if there is none.
// The search needs a newline before the prefix, so the very first line of the text is never
// matched.
std::string lineStarting(const std::string& text, const std::string& prefix) {
    size_t at = text.rfind("\n" + prefix);
    if (at == std::string::npos) return "";
    // If the line has no newline after it, find returns npos, the length becomes huge and substr
    // stops at the end of the text.
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST(Commands, AnalyseEndsWithTheBestMove) {
    const struct {
        const char* arguments;
        const char* last;
    } cases[] = {
        {"analyse --depth 4 --fen '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1'", "bestmove a1a8"},
        {"analyse --depth 3 --moves e2e4 e7e5", nullptr},
        {"analyse --seconds 0.5 --lines 2", nullptr},
        {"analyse --infinite", nullptr}, // ended at once by the empty standard input
        // No legal move, or the king can be taken: nothing to report.
        {"analyse --depth 3 --fen 'R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1'", "bestmove 0000"},
        {"analyse --depth 3 --fen '8/8/8/8/8/8/1k6/K7 w - - 0 1'", "bestmove 0000"},
    };
    for (const auto& c : cases) {
        ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments;
        std::string last = lastLine(run.out);
        // rfind with position 0 can match only at the start, so a result of 0 means the line
        // begins with this prefix.
        EXPECT_EQ(last.rfind("bestmove ", 0), 0u) << c.arguments << ": " << last;
        // The figures of the whole search come just before.
        std::string figures = lastLine(run.out.substr(0, run.out.size() - last.size() - 1));
        // The figures line was found by cutting the last line and its newline off the output and
        // taking the last line of the rest.
        EXPECT_EQ(figures.rfind("nodes ", 0), 0u) << c.arguments << ": " << figures;
        // A null entry checks the form of the output alone, because the move found is not fixed by
        // the test.
        if (c.last) {
            EXPECT_EQ(last, c.last) << c.arguments;
        }
    }
}

TEST(Commands, BenchAndPerftEndWithTheirCounts) {
    ToolRun bench = runTool("bench 3");
    EXPECT_EQ(bench.status, 0);
    EXPECT_NE(lineStarting(bench.out, "Nodes searched: "), "");
    EXPECT_EQ(lastLine(bench.out).rfind("Nodes/second: ", 0), 0u);
    // The same depth gives the same signature.
    EXPECT_EQ(lineStarting(bench.out, "Nodes searched: "),
              lineStarting(runTool("bench 3").out, "Nodes searched: "));

    ToolRun perft = runTool("perft 3 --divide");
    EXPECT_EQ(perft.status, 0);
    // Without a FEN the count is made from the start position, which has 8902 move sequences of
    // length three, 600 of them beginning with e2e4.
    EXPECT_EQ(lastLine(perft.out), "Nodes searched: 8902");
    EXPECT_NE(perft.out.find("e2e4: 600\n"), std::string::npos);
}

// Two bishops of one colour against pawns: white cannot win and concedes 10 a pawn.
TEST(Commands, EvalShowsTheSpecialEnding) {
    // Both bishops, d3 and f1, stand on light squares. Three black pawns at 10 each give the floor
    // of 30, and the final score is that floor against white.
    ToolRun run = runTool("eval --fen '4k3/ppp5/8/8/8/3B4/8/4KB2 w - - 0 1'");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("endgame type 8"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  White cannot win\n"), std::string::npos) << run.out;
    EXPECT_EQ(lineStarting(run.out, "  Draw floor"), "  Draw floor                 30");
    EXPECT_EQ(lastLine(run.out), "Final evaluation: -30");
}

// Every term of the evaluation has its line, and the lines add up to the sum.
TEST(Commands, EvalShowsEveryTerm) {
    const struct {
        const char* fen;
        std::vector<std::string> terms;
    } cases[] = {
        {"r1bq1rk1/pp3ppp/2n1p3/3pP3/1b1P4/2NB1N2/PP3PPP/R2QK2R w KQ - 0 1",
         {"Pawn structure", "King placement (mid)", "Passed pawns", "Weak pawns",
          "King safety (x2)"}},
        {"8/5k2/8/2p5/8/3PK3/8/8 w - - 0 40",
         {"Pawn structure", "King placement (end)", "Pawn ending", "Weak pawns"}},
        {"2r5/5k2/8/2p5/8/3PK3/8/2Q5 w - - 0 40",
         {"Pawn structure", "King placement (end)", "Passed pawns", "King freedom"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        ToolRun run = runTool(std::string("eval --fen '") + c.fen + "'");
        ASSERT_EQ(run.status, 0);
        // "  Term                    value   details"
        std::map<std::string, int> values;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            // A term line is indented by two spaces and reaches at least column 31, where its
            // value ends. Shorter notes such as "  White cannot win" are passed over before stoi
            // could throw on them.
            if (line.size() < 31 || line.compare(0, 2, "  ") != 0) continue;
            std::string term = line.substr(2, 22);
            // Cuts the padding after the name. For an all-blank name npos + 1 wraps to 0 and the
            // whole string is erased.
            term.erase(term.find_last_not_of(' ') + 1);
            values[term] = std::stoi(line.substr(24, 7));
        }
        // Adds up the terms themselves; the two lines that are totals would otherwise be counted
        // again.
        int sum = 0;
        for (const auto& [term, value] : values)
            if (term != "Sum" && term != "After endgame scaling") sum += value;
        for (const std::string& term : c.terms) EXPECT_TRUE(values.count(term)) << term;
        // This must stop the test if the line is absent, since values["Sum"] below would quietly
        // insert a zero.
        ASSERT_TRUE(values.count("Sum"));
        // The sum is narrowed to 16 bits before it is compared, so a total outside that range
        // wraps.
        EXPECT_EQ(int16_t(sum), values["Sum"]);
    }
}

// The suite to a small budget passes; a count that is wrong fails with status 1 and names it.
TEST(Commands, PerftSuiteChecksEveryCountWithinTheBudget) {
    const std::string suite = std::string(VARDLE_SOURCE_DIR) + "/tests/suites/perft.epd";
    ToolRun run = runTool("perft --epd " + suite + " --max-nodes 3000");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("line 1: ok D1 D2\n"), std::string::npos);
    // The total counts the records of the suite file, so adding or removing one changes this line.
    EXPECT_EQ(lineStarting(run.out, "passed "), "passed 21/21");
    EXPECT_EQ(lastLine(run.out).rfind("Nodes searched: ", 0), 0u);

    const std::string wrong = ::testing::TempDir() + "vardle-wrong-perft.epd";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the tool opens it. Each lone king has 5 moves, making D1 right and D2 5 x 5 = 25, one less
    // than claimed.
    std::ofstream(wrong) << "4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 5 ;D2 26\n"
                            "not a record\n";
    run = runTool("perft --epd " + wrong);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("line 1: D2 gives 25, expected 26"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("line 2: not a perft record"), std::string::npos) << run.out;
    // The unreadable line counts as a failed record too, hence two in total.
    EXPECT_EQ(lineStarting(run.out, "passed "), "passed 0/2");
    std::remove(wrong.c_str());
}

TEST(Commands, BookListsTheLegalMovesTheHeaviestFirst) {
    using vardle::testing::bookCode;
    const std::string fen = "r3k2r/p6p/8/8/8/8/P6P/R3K2R b KQkq - 0 1";
    vardle::host::ChessPosition position;
    ASSERT_TRUE(position.setFEN(fen));
    const uint64_t key = vardle::host::polyglotKey(position);
    vardle::testing::TempDir dir;
    const std::string book = dir.file("book.bin");
    // Castling is stored as the king moving onto its own rook, so e8h8 is listed as e8g8 and e8a8
    // as e8c8. The illegal e8e6 has the largest weight and would head the list if it were let
    // through.
    vardle::testing::writeBook(book, {{key, bookCode("a7a6"), 3},
                                      {key, bookCode("e8h8"), 40},
                                      {key, bookCode("e8e6"), 99}, // not legal: left out
                                      {key, bookCode("e8a8"), 3}});
    ToolRun run = runTool("book " + book + " --fen '" + fen + "'");
    EXPECT_EQ(run.status, 0);
    // Comparing the whole output also fixes the order of the two moves of equal weight, a7a6
    // before e8c8.
    EXPECT_EQ(run.out, "e8g8 40\na7a6 3\ne8c8 3\n");
    // Out of the book: nothing listed, and no failure.
    run = runTool("book " + book);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // A book record takes 16 bytes, so 17 bytes cannot be a whole number of records.
    std::ofstream(dir.file("odd.bin")) << "seventeen bytes!!";
    const std::vector<std::string> bad = {"book",
                                          "book /nonexistent.bin",
                                          "book /dev/null",
                                          "book " + book + " --fen",
                                          "book " + dir.file("odd.bin"),
                                          "book " + book + " --fen '8/8/8/8/8/8/8/8 w - - 0 1'"};
    // Unlike a position that is merely out of the book, a missing, empty or malformed book, an
    // option without its value and a board without kings are all errors.
    for (const std::string& arguments : bad) EXPECT_EQ(runTool(arguments).status, 2) << arguments;
}

// Status 2 marks a request that cannot be carried out, as against 1 for a perft count that turns
// out wrong. The cases cover missing values, zeros, trailing characters as in "1s", surplus
// arguments and two limits given together.
TEST(Commands, BadArgumentsExitWithTwo) {
    for (const char* arguments :
         {"", "nonsense", "perft", "perft x", "perft 3 --fen", "bench 0", "bench 3 4",
          "analyse --depth 0", "analyse --depth 3 --seconds 2", "analyse --lines",
          "analyse --seconds 0", "analyse --seconds 1s", "perft 2 --fen 'not a position'",
          "perft --epd", "perft --epd /nonexistent.epd", "perft --epd x --max-nodes 0"}) {
        EXPECT_EQ(runTool(arguments).status, 2) << arguments;
    }
}

// Both programs name the release they belong to; the adapter takes no other argument, so a
// mistyped one is not taken for a UCI session.
TEST(Commands, BothProgramsTellTheReleaseVersion) {
    const struct {
        const char* program;
        const char* arguments;
        int status;
        std::string out;
    } cases[] = {
        {VARDLE_CLI_PATH, "--version", 0, std::string("vardle ") + VARDLE_PROJECT_VERSION + "\n"},
        {VARDLE_UCI_PATH, "--version", 0,
         std::string("vardle-uci ") + VARDLE_PROJECT_VERSION + "\n"},
        {VARDLE_UCI_PATH, "--verbose", 2, ""},
        {VARDLE_UCI_PATH, "--version extra", 2, ""},
    };
    for (const auto& c : cases) {
        ToolRun run = runProgram(c.program, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.program << " " << c.arguments;
        // The whole output is compared, so a refused argument must leave standard output empty;
        // standard error is dropped and not checked.
        EXPECT_EQ(run.out, c.out) << c.program << " " << c.arguments;
    }
}

} // namespace
