// vardle epd, run as a user runs it: crafted suites whose answers are certain, records that are
// broken in every way, the public suites, and bad arguments.
#include "api/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace vardle::host {
namespace {

// The output split into lines, and the exit status. The status stays -1 when the tool could not be
// started or did not exit normally, for example when killed by a signal, so it cannot be mistaken
// for 0 or 2.
struct ToolRun {
    std::vector<std::string> lines;
    int status = -1;
};

// Runs the tool with the arguments (already quoted for the shell); stderr is kept apart unless
// the arguments redirect it.
ToolRun runTool(const std::string& arguments) {
    ToolRun run;
    // The string is run by a shell, which is why callers can append a redirection such as 2>&1 and
    // why paths with spaces would need quoting.
    std::string command = std::string(VARDLE_CLI_PATH) + " epd " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string text;
    char buffer[4096];
    // Reads until end of file before pclose, so the tool can't stall on a full pipe or lose its
    // reader while still writing.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(text);
    // getline drops the newline and adds no empty line after a final one, so the tests can count
    // lines exactly.
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

// The unnamed ofstream is destroyed at the end of its statement, which flushes and closes the
// suite before the tool opens it. The directory object lives until the run has finished, because
// runTool waits for the tool to exit.
ToolRun runSuite(const std::string& contents, const char* seconds = "0.2") {
    testing::TempDir dir;
    std::ofstream(dir.file("suite.epd")) << contents;
    return runTool(dir.file("suite.epd") + " --seconds " + seconds);
}

// The size check comes first because the subtraction would wrap round for a text shorter than the
// tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(EpdCommand, SolvesObviousMatesInOne) {
    // SAN with a mate mark, id before bm, a capture, several bm moves with promotion, coordinate
    // text, an am beside the bm, an ambiguous am, and a record without its semicolon at the end.
    ToolRun run =
        runSuite("6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"back rank\";\n"
                 "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1 id \"black\";bm Ra1#;\n"
                 "\n"
                 "# a comment line\n"
                 "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - bm Qxf7#; "
                 "id \"scholar\";\n"
                 "3k4/1P6/3K4/8/8/8/8/8 w - - bm b8=Q b8=R; id \"promotion\";\n"
                 "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - bm h5f7; "
                 "id \"coordinate\";\n"
                 "6k1/5ppp/8/8/8/8/8/RN3NK1 w - - id \"am\"; am Nd2 Kh1; bm Ra8#; c0 "
                 "\"comment; with semicolon\";\n"
                 "6k1/5ppp/8/8/8/8/8/R5K1 w - - id \"last\"; bm Ra8#");
    EXPECT_EQ(run.status, 0);
    // Seven records and the summary; the blank line and the # line produce no output. The
    // ambiguous Nd2, which either knight could play, does not spoil its record because it stands
    // in an am.
    ASSERT_EQ(run.lines.size(), 8u);
    // Leaves out the summary line. Writing i + 1 < size instead of subtracting keeps the bound
    // right for an empty list.
    for (size_t i = 0; i + 1 < run.lines.size(); ++i)
        EXPECT_TRUE(endsWith(run.lines[i], " ok")) << run.lines[i];
    // rfind with position 0 tests just the start of the line, so 0 means the line begins with the
    // id.
    EXPECT_EQ(run.lines[0].rfind("back rank", 0), 0u) << run.lines[0];
    EXPECT_NE(run.lines[0].find("chose Ra8#"), std::string::npos) << run.lines[0];
    EXPECT_EQ(run.lines[1].rfind("black", 0), 0u) << run.lines[1];
    EXPECT_EQ(run.lines.back(), "solved 7/7");
}

// With a single legal move the outcome does not depend on how well the engine searches: the same
// move must fail as am and pass as bm. A failed position still leaves the exit status at 0.
TEST(EpdCommand, AnAvoidedMoveThatIsPlayedFails) {
    // h3h4 is the only legal move.
    ToolRun run = runSuite("k7/8/8/8/8/1q5P/8/K7 w - - am h4; id \"forced\";\n"
                           "k7/8/8/8/8/1q5P/8/K7 w - - bm h4; id \"forced too\";\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 3u);
    EXPECT_TRUE(endsWith(run.lines[0], "FAILED")) << run.lines[0];
    EXPECT_TRUE(endsWith(run.lines[1], " ok")) << run.lines[1];
    EXPECT_EQ(run.lines.back(), "solved 1/2");
}

// Six records each break in a different way: no FEN, no bm or am, an illegal move, unreadable move
// text, an unclosed quote and an illegal position. The good record comes last to show that the run
// goes on after them.
TEST(EpdCommand, BrokenRecordsAreReportedAndCountedUnsolved) {
    ToolRun run = runSuite("hello\n"
                           "6k1/5ppp/8/8/8/8/8/R5K1 w - - id \"no operation\";\n"
                           "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ke4; id \"illegal move\";\n"
                           "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Bcx3+; id \"garbled move\";\n"
                           "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"unterminated;\n"
                           "6k1/5ppp/8/8/8/8/8/R4KK1 w - - bm Ra8#; id \"two kings\";\n"
                           "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"good\";\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 8u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NE(run.lines[i].find("bad record"), std::string::npos) << run.lines[i];
        EXPECT_TRUE(endsWith(run.lines[i], "FAILED")) << run.lines[i];
    }
    // This record has no id to print, so it is named by its line number.
    EXPECT_EQ(run.lines[0].rfind("line 1", 0), 0u) << run.lines[0];
    EXPECT_TRUE(endsWith(run.lines[6], " ok")) << run.lines[6];
    // Broken records stay in the total, giving 1/7 rather than 1/1.
    EXPECT_EQ(run.lines.back(), "solved 1/7");
}

// How many positions are solved changes as the engine grows; that every record runs does not.
TEST(EpdCommand, RunsThroughThePublicSuites) {
    struct Suite {
        const char* file;
        size_t records;
    };
    for (const Suite& suite :
         {Suite{"bratko-kopec.epd", 24}, Suite{"ccr-one-hour.epd", 25}, Suite{"mates.epd", 14}}) {
        ToolRun run = runTool(std::string(VARDLE_SOURCE_DIR) + "/tests/suites/" + suite.file +
                              " --seconds 0.1");
        EXPECT_EQ(run.status, 0) << suite.file;
        // One line for each record plus the summary. The ASSERT also guards the back() and indexed
        // reads below.
        ASSERT_EQ(run.lines.size(), suite.records + 1) << suite.file;
        // "solved N/M" with N a number from 0 to M.
        const std::string& last = run.lines.back();
        char total[16];
        std::snprintf(total, sizeof total, "/%zu", suite.records);
        unsigned solved = 0;
        char rest[8] = {};
        // For "solved 14/24", %u takes 14 and %7s takes "/24", giving two conversions. The width
        // of 7 leaves room for the NUL in rest.
        EXPECT_EQ(std::sscanf(last.c_str(), "solved %u%7s", &solved, rest), 2) << last;
        EXPECT_STREQ(rest, total) << last;
        EXPECT_LE(solved, suite.records) << last;
        for (size_t i = 0; i < suite.records; ++i)
            EXPECT_TRUE(endsWith(run.lines[i], " ok") || endsWith(run.lines[i], "FAILED"))
                << run.lines[i];
    }
}

// Status 2 is kept apart from the 0 of a run with unsolved positions. The cases are no suite, a
// missing file, a time that is zero, negative, not a number or absent, two suites, and an unknown
// option.
TEST(EpdCommand, BadArgumentsExitWithStatusTwo) {
    const std::string suite = std::string(VARDLE_SOURCE_DIR) + "/tests/suites/bratko-kopec.epd";
    for (const std::string& arguments :
         {std::string(""), std::string("/no/such/file.epd"), suite + " --seconds 0",
          suite + " --seconds -1", suite + " --seconds x", suite + " --seconds",
          suite + " " + suite, suite + " --depth 3"}) {
        // Merges stderr into the captured output so that the error message can be checked.
        ToolRun run = runTool(arguments + " 2>&1");
        EXPECT_EQ(run.status, 2) << arguments;
        ASSERT_FALSE(run.lines.empty()) << arguments;
        EXPECT_EQ(run.lines.front().rfind("vardle epd: ", 0), 0u) << run.lines.front();
    }
}

} // namespace
} // namespace vardle::host
