// vardle-uci with the Gaviota tables: the engine's mate distances are the tables' own, it plays
// a won ending out to mate, it calls a drawn one a draw, and without tables it searches as ever.
#include "chess_position.h"
#include "gaviota.h"
#include "uci/uci_process.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace vardle::testing {
namespace {

using uci::test::UciProcess;
using namespace std::chrono_literals;

// The men of a FEN's placement field.
std::vector<Man> menOfFEN(const std::string& fen) {
    std::vector<Man> men;
    int file = 0, rank = 7;
    for (char c : fen.substr(0, fen.find(' '))) {
        if (c == '/') {
            file = 0;
            --rank;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            file += c - '0';
        } else {
            men.push_back({c, makeSquare(file++, rank)});
        }
    }
    return men;
}

// The tables' mate distance for the side to move (positive when it mates); 0 for a draw.
int tablesSay(const host::ChessPosition& position) {
    int result = 0;
    EXPECT_TRUE(
        askProvider(menOfFEN(position.fen()), position.whiteToMove() ? White : Black, result))
        << position.fen();
    return result;
}

struct Answer {
    std::string score; // "mate 11", "cp 1"
    std::string move;
    std::string figures; // the info line of the whole search, before the bestmove
};

// Searches the position and returns the score of the last full line and the move.
Answer search(UciProcess& engine, const std::string& fen, const std::string& go) {
    engine.send("position fen " + fen);
    engine.send(go);
    Answer answer;
    const std::vector<std::string> lines = engine.readUntil("bestmove", 30s);
    if (lines.size() >= 2) answer.figures = lines[lines.size() - 2];
    for (const std::string& line : lines) {
        const size_t score = line.find(" score ");
        const size_t pv = line.find(" pv ");
        if (score != std::string::npos && pv != std::string::npos &&
            line.find(" upperbound") == std::string::npos &&
            line.find(" lowerbound") == std::string::npos)
            answer.score =
                line.substr(score + 7, line.find(' ', line.find(' ', score + 7) + 1) - (score + 7));
        if (uci::test::startsWith(line, "bestmove"))
            answer.move = uci::test::wordAfter(line, "bestmove");
    }
    return answer;
}

void useTables(UciProcess& engine, const std::string& path) {
    engine.send("setoption name GaviotaTbPath value " + path);
    engine.sync();
}

// White mates as fast as the tables allow and says so at every move, well within the fifty-move
// rule. Black may shorten the game: its search ends before the tables are asked when only one
// move escapes a mate at once.
TEST(UciTablebases, KingAndRookMateExactlyAsTheTablesCountIt) {
    SKIP_WITHOUT_TABLEBASES();
    UciProcess engine;
    useTables(engine, VARDLE_GAVIOTA_TABLES);
    host::ChessPosition position;
    ASSERT_TRUE(position.setFEN("8/8/4k3/8/3K4/8/8/7R w - - 0 1"));
    const int distance = tablesSay(position);
    ASSERT_EQ(distance, 11);

    int whiteMoves = 0;
    for (int ply = 0; !position.legalMoves().empty(); ++ply) {
        ASSERT_LT(ply, 100) << "the fifty-move rule ends the game first";
        const bool white = position.whiteToMove();
        const int mate = tablesSay(position);
        const Answer answer = search(engine, position.fen(), "go depth 40");
        ASSERT_TRUE(position.play(answer.move)) << answer.move << " in " << position.fen();
        if (!white) continue;
        ++whiteMoves;
        EXPECT_EQ(answer.score, "mate " + std::to_string(mate)) << position.fen();
        // The move keeps the mate on course.
        if (!position.legalMoves().empty()) {
            EXPECT_EQ(tablesSay(position), -(mate - 1)) << answer.move;
        }
    }
    EXPECT_TRUE(position.inCheck()) << "stalemate in " << position.fen();
    EXPECT_LE(whiteMoves, distance);
    std::printf("king and rook: mate in %d by the tables, mated after %d white moves\n", distance,
                whiteMoves);
}

TEST(UciTablebases, KingAndPawnEndingsWonAndDrawn) {
    SKIP_WITHOUT_TABLEBASES();
    UciProcess engine;
    useTables(engine, VARDLE_GAVIOTA_TABLES);
    // Won: the king in front of its pawn on the sixth rank. The tables give black mated in 12;
    // the engine counts a win they report one move longer.
    EXPECT_EQ(search(engine, "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", "go depth 20").score, "mate 11");
    EXPECT_EQ(search(engine, "4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", "go depth 30").score, "mate -13");
    // Drawn: the rook pawn with the defending king in its corner. A pawn ahead, white's drawn
    // score leans a point its way.
    EXPECT_EQ(search(engine, "k7/8/8/8/8/8/P7/4K3 w - - 0 1", "go depth 12").score, "cp 1");
    EXPECT_EQ(search(engine, "k7/8/8/8/8/8/P7/4K3 b - - 0 1", "go depth 12").score, "cp -1");
}

TEST(UciTablebases, TheOptionsLoadTheTablesAgain) {
    SKIP_WITHOUT_TABLEBASES();
    UciProcess engine;
    engine.send("uci");
    const std::vector<std::string> lines = engine.readUntil("uciok");
    const std::string path =
        host::defaultGaviotaPath().empty() ? "<empty>" : host::defaultGaviotaPath();
    for (const std::string& option :
         {"option name GaviotaTbPath type string default " + path,
          std::string("option name GaviotaTbCache type spin default 32 min 1 max 1024")})
        EXPECT_NE(std::find(lines.begin(), lines.end(), option), lines.end()) << option;

    struct Case {
        const char* command;
        const char* reply; // the first line before readyok; null for none
    };
    const Case cases[] = {
        {"setoption name GaviotaTbCache value 8", "info string Gaviota tablebases: up to 3 men"},
        {"setoption name GaviotaTbCache value 8", nullptr}, // unchanged: nothing to do
        {"setoption name GaviotaTbCache value big", "info string bad value for option"},
        {"setoption name GaviotaTbPath value <empty>", "info string no Gaviota tablebases found"},
    };
    engine.send("setoption name GaviotaTbPath value " VARDLE_GAVIOTA_TABLES);
    engine.sync();
    for (const Case& c : cases) {
        engine.send(c.command);
        const std::vector<std::string> replies = engine.sync();
        if (!c.reply) {
            EXPECT_TRUE(replies.empty()) << c.command;
            continue;
        }
        ASSERT_FALSE(replies.empty()) << c.command;
        EXPECT_TRUE(uci::test::startsWith(replies[0], c.reply)) << c.command << ": " << replies[0];
    }
}

TEST(UciTablebases, WithoutTablesTheEngineSearchesOnItsOwn) {
    SKIP_WITHOUT_TABLEBASES();
    UciProcess engine;
    engine.send("setoption name GaviotaTbPath value /nonexistent/gaviota");
    EXPECT_TRUE(
        uci::test::startsWith(engine.sync().at(0), "info string no Gaviota tablebases found in"));
    const Answer alone = search(engine, "8/8/4k3/8/3K4/8/8/7R w - - 0 1", "go depth 8");
    EXPECT_EQ(alone.score.rfind("cp ", 0), 0u) << alone.score;
    EXPECT_EQ(alone.figures.find(" tbhits "), std::string::npos) << alone.figures;

    engine.send("setoption name GaviotaTbPath value " VARDLE_GAVIOTA_TABLES);
    EXPECT_TRUE(uci::test::startsWith(engine.sync().at(0),
                                      "info string Gaviota tablebases: up to 3 men from"));
    const Answer helped = search(engine, "8/8/4k3/8/3K4/8/8/7R w - - 0 1", "go depth 8");
    EXPECT_EQ(helped.score, "mate 11");
    // The tables' answers are counted for the GUI.
    const std::string hits = uci::test::wordAfter(helped.figures, "tbhits");
    ASSERT_FALSE(hits.empty()) << helped.figures;
    EXPECT_GT(std::stoll(hits), 0) << helped.figures;
}

} // namespace
} // namespace vardle::testing

namespace vardle::testing {
namespace {

std::string analyse(const std::string& arguments) {
    const std::string command =
        std::string(VARDLE_CLI_PATH) + " analyse " + arguments + " </dev/null 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(CliTablebases, AnalyseTakesTheTablesUnlessToldOtherwise) {
    SKIP_WITHOUT_TABLEBASES();
    const std::string position = "--fen '8/8/4k3/8/3K4/8/8/7R w - - 0 1' --depth 8";
    const std::string told = analyse(position + " --tb " VARDLE_GAVIOTA_TABLES);
    EXPECT_NE(told.find("info: Gaviota tablebases: up to 3 men"), std::string::npos) << told;
    EXPECT_NE(told.find("score mate 11"), std::string::npos) << told;
    const std::string alone = analyse(position + " --tb ''");
    EXPECT_EQ(alone.find("Gaviota"), std::string::npos) << alone;
    EXPECT_EQ(alone.find("mate"), std::string::npos) << alone;
    EXPECT_NE(alone.find("bestmove "), std::string::npos) << alone;
}

} // namespace
} // namespace vardle::testing
