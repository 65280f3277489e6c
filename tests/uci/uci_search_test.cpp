// The adapter during a search: every kind of go, the info lines, stop, ponder and several lines.
#include "gaviota_tables.h"
#include "uci_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace vardle::uci::test {
namespace {

// A position with exactly one legal move (the king takes the rook), which the engine answers
// without searching, and one without any.
const char* const OneMoveFEN = "k7/8/8/8/8/8/1r6/K7 w - - 0 1";
const char* const StalemateFEN = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

bool hasBestmove(const std::vector<std::string>& lines) {
    return anyStartsWith(lines, "bestmove");
}

// Waits until the search has reported a line at `depth`.
void waitForDepth(UciProcess& engine, int depth) {
    engine.readUntil("info depth " + std::to_string(depth) + " ");
}

// The line before the bestmove gives the figures of the whole search: no line, and a node
// count not below any reported earlier.
void expectFinalCountBeforeBestmove(const std::vector<std::string>& lines) {
    ASSERT_GE(lines.size(), 2u);
    const std::string& final = lines[lines.size() - 2];
    EXPECT_TRUE(startsWith(final, "info depth ")) << final;
    EXPECT_EQ(final.find(" pv"), std::string::npos) << final;
    for (const char* field : {" nodes ", " nps ", " time "})
        EXPECT_NE(final.find(field), std::string::npos) << field << " in " << final;
    const long long total = std::stoll(wordAfter(final, "nodes"));
    for (const std::string& line : lines) {
        const std::string nodes = wordAfter(line, "nodes");
        if (!nodes.empty()) {
            EXPECT_LE(std::stoll(nodes), total) << line;
        }
    }
}

TEST(UciSearch, InfoLinesCarryTheSearchAndBestmoveIsTheLastFullLine) {
    UciProcess engine;
    engine.send("position startpos moves e2e4 c7c5");
    engine.send("go depth 6");
    std::vector<std::string> lines = engine.readUntil("bestmove");
    ASSERT_FALSE(lines.empty());
    int deepest = 0;
    std::string lastFull;
    for (const std::string& line : lines) {
        if (!startsWith(line, "info depth ")) continue;
        const int depth = std::stoi(wordAfter(line, "depth"));
        deepest = std::max(deepest, depth);
        if (line.find(" seldepth ") != std::string::npos) {
            EXPECT_GE(std::stoi(wordAfter(line, "seldepth")), depth) << line;
        }
        if (line.find(" pv ") == std::string::npos) continue;
        for (const char* field :
             {" seldepth ", " multipv 1 ", " score cp ", " nodes ", " nps ", " time "})
            EXPECT_NE(line.find(field), std::string::npos) << field << " in " << line;
        if (line.find("bound") == std::string::npos) lastFull = line;
    }
    EXPECT_EQ(deepest, 6);
    const std::vector<std::string> pv = pvMoves(lastFull);
    ASSERT_GE(pv.size(), 2u) << lastFull;
    EXPECT_EQ(lines.back(), "bestmove " + pv[0] + " ponder " + pv[1]);
    EXPECT_TRUE(isLegal(positionAfter("", {"e2e4", "c7c5"}), pv[0]));
    expectFinalCountBeforeBestmove(lines);
}

TEST(UciSearch, EveryKindOfGoEndsWithALegalMove) {
    const char* const goes[] = {
        "go movetime 300",
        "go nodes 20000",
        "go wtime 2000 btime 2000 winc 100 binc 100",
        "go wtime 3000 btime 3000 movestogo 3",
        "go wtime 500 btime 500",
        "go depth 40 movetime 200",
        "go mate 2",
    };
    UciProcess engine;
    engine.send("position startpos moves d2d4 g8f6 c2c4");
    for (const char* go : goes) {
        std::string best = wordAfter(searchFor(engine, go), "bestmove");
        EXPECT_TRUE(isLegal(positionAfter("", {"d2d4", "g8f6", "c2c4"}), best))
            << go << ": " << best;
    }
}

TEST(UciSearch, PromotionsReachTheGuiInLowerCase) {
    UciProcess engine;
    // Tablebases would end the line after its first move, leaving no move to ponder on.
    if (host::gaviotaBuiltIn()) engine.send("setoption name GaviotaTbPath value <empty>");
    engine.send("position fen 8/P7/8/8/8/8/k7/7K w - - 0 1");
    engine.send("go depth 6");
    for (const std::string& line : engine.readUntil("bestmove")) {
        if (line.find(" pv ") == std::string::npos && !startsWith(line, "bestmove")) continue;
        EXPECT_EQ(line.find_first_of("QRBN"), std::string::npos) << line;
    }
    // Which reply the engine expects depends on the evaluation; the promotion does not.
    EXPECT_EQ(engine.transcript().back().rfind("bestmove a7a8q ponder a2", 0), 0u)
        << engine.transcript().back();
}

// The engine is told the clock of the side to move in its own units: whole seconds, moves to
// go, the increment, and the moves already played.
TEST(UciSearch, TheClockOfTheSideToMoveReachesTheEngine) {
    struct Case {
        const char* position;
        const char* go;
        const char* report;
    };
    const Case cases[] = {
        {"position startpos", "go wtime 300000 btime 1000 winc 5000 binc 0",
         "info string Current timecontrol all moves in 5:00 minutes, 5 seconds increment"},
        {"position startpos moves e2e4", "go wtime 1000 btime 120999 winc 0 binc 2000",
         "info string Current timecontrol all moves in 2:00 minutes, 2 seconds increment"},
        {"position startpos", "go wtime 60000 btime 60000 movestogo 20",
         "info string Engine has to play 20 moves in 1:00 minutes till next time control"},
        // Five of our moves played: the control is seen as 25 moves.
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7",
         "go wtime 600000 btime 600000 movestogo 20",
         "info string Current timecontrol 25 moves in 10 minutes"},
    };
    UciProcess engine;
    engine.send("debug on"); // the engine's time decisions are diagnostics
    for (const Case& c : cases) {
        engine.send("ucinewgame");
        engine.send(c.position);
        engine.send(c.go);
        engine.readUntil(c.report, 30s);
        engine.send("stop");
        engine.readUntil("bestmove");
    }
}

TEST(UciSearch, InfiniteAnalysisAnswersOnlyAfterStop) {
    UciProcess engine;
    for (const char* fen :
         {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", OneMoveFEN, StalemateFEN}) {
        engine.send(std::string("position fen ") + fen);
        engine.send("go infinite");
        // The one-move and the stalemate searches are over at once; their answer still waits.
        EXPECT_FALSE(hasBestmove(engine.sync())) << fen;
        usleep(300000);
        EXPECT_FALSE(hasBestmove(engine.sync())) << fen;
        engine.send("stop");
        std::string best = wordAfter(engine.readUntil("bestmove").back(), "bestmove");
        if (fen == StalemateFEN)
            EXPECT_EQ(best, "0000");
        else
            EXPECT_TRUE(isLegal(positionAfter(fen, {}), best)) << fen << ": " << best;
    }
}

TEST(UciSearch, PonderhitTurnsThePonderSearchIntoOurs) {
    UciProcess engine;
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 3000 btime 3000 winc 100 binc 100");
    waitForDepth(engine, 3);
    EXPECT_FALSE(hasBestmove(engine.sync()));
    engine.send("ponderhit");
    std::string best = wordAfter(engine.readUntil("bestmove", 30s).back(), "bestmove");
    EXPECT_TRUE(isLegal(positionAfter("", {"e2e4", "e7e5"}), best)) << best;

    // A ponder search that ended by itself answers at ponderhit.
    engine.send(std::string("position fen ") + OneMoveFEN);
    engine.send("go ponder wtime 3000 btime 3000");
    EXPECT_FALSE(hasBestmove(engine.sync()));
    engine.send("ponderhit");
    EXPECT_EQ(engine.readUntil("bestmove").back(), "bestmove a1b2");
}

TEST(UciSearch, StopEndsAPonderSearch) {
    UciProcess engine;
    engine.send("position startpos moves e2e4 e7e5 g1f3");
    engine.send("go ponder wtime 100000 btime 100000");
    waitForDepth(engine, 3);
    engine.send("stop");
    const std::vector<std::string> lines = engine.readUntil("bestmove");
    std::string best = wordAfter(lines.back(), "bestmove");
    EXPECT_TRUE(isLegal(positionAfter("", {"e2e4", "e7e5", "g1f3"}), best)) << best;
    expectFinalCountBeforeBestmove(lines);
    EXPECT_FALSE(hasBestmove(engine.sync()));
}

TEST(UciSearch, MultiPVReportsDistinctLinesAndPlaysTheFirst) {
    UciProcess engine;
    engine.send("setoption name MultiPV value 3");
    engine.send("position startpos moves g1f3 d7d5");
    engine.send("go infinite");
    // The full lines of depth 5 by their multipv number.
    std::map<int, std::string> lines;
    for (int depth = 0; depth <= 5;) {
        std::optional<std::string> line = engine.readLine(60s);
        ASSERT_TRUE(line);
        if (line->find(" pv ") == std::string::npos || line->find("bound") != std::string::npos)
            continue;
        depth = std::stoi(wordAfter(*line, "depth"));
        if (depth == 5) lines[std::stoi(wordAfter(*line, "multipv"))] = *line;
    }
    engine.send("stop");
    engine.readUntil("bestmove");
    ASSERT_EQ(lines.size(), 3u);
    std::set<std::string> firstMoves;
    for (const auto& [number, line] : lines) firstMoves.insert(pvMoves(line).at(0));
    EXPECT_EQ(firstMoves.size(), 3u);

    // A mate in one ends the analysis by itself after the other two lines were reported; the
    // answer still comes from the first line.
    engine.send("position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    engine.send("go infinite");
    std::vector<std::string> mate;
    for (;;) {
        std::optional<std::string> line = engine.readLine(60s);
        ASSERT_TRUE(line);
        mate.push_back(*line);
        if (startsWith(*line, "info depth 5 ") && line->find(" multipv 3 ") != std::string::npos)
            break;
    }
    engine.send("stop");
    EXPECT_EQ(engine.readUntil("bestmove").back(), "bestmove a1a8");
    // The selective depth follows the extensions; the line itself is what matters.
    EXPECT_TRUE(std::any_of(mate.begin(), mate.end(), [](const std::string& line) {
        return line.starts_with("info depth 5 seldepth ") &&
               line.find(" multipv 1 score mate 1 nodes") != std::string::npos;
    }));
}

// The same search again finds its positions in the hash, whose cutoffs end the table's lines
// after a move or two; the lines shown still run to the depth, and the answer has a ponder move.
TEST(UciSearch, LinesStayWholeWhenTheHashCutsTheSearchShort) {
    UciProcess engine;
    engine.send("position startpos moves e2e4 e7e5 g1f3");
    for (int search = 0; search < 2; ++search) {
        engine.send("go depth 9");
        const std::vector<std::string> lines = engine.readUntil("bestmove");
        for (const std::string& line : lines) {
            if (line.find(" pv ") == std::string::npos || line.find("bound") != std::string::npos)
                continue;
            const size_t depth = size_t(std::stoi(wordAfter(line, "depth")));
            EXPECT_GE(pvMoves(line).size(), std::min<size_t>(depth, 4)) << search << ": " << line;
        }
        EXPECT_NE(lines.back().find(" ponder "), std::string::npos)
            << search << ": " << lines.back();
    }
}

// Several lines in a game too: the adapter searches them as analysis and stops it by its own
// share of the clock, then plays the first line's move.
TEST(UciSearch, MultiPVOnTheClockReportsEveryLine) {
    UciProcess engine;
    engine.send("setoption name MultiPV value 3");
    engine.send("position startpos moves d2d4 d7d5");
    engine.send("go wtime 4000 btime 4000 winc 100 binc 100");
    const std::vector<std::string> lines = engine.readUntil("bestmove", 30s);
    std::set<int> numbers;
    std::string firstLine;
    for (const std::string& line : lines) {
        if (line.find(" pv ") == std::string::npos || line.find("bound") != std::string::npos)
            continue;
        numbers.insert(std::stoi(wordAfter(line, "multipv")));
        if (wordAfter(line, "multipv") == "1") firstLine = line;
    }
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3}));
    ASSERT_FALSE(firstLine.empty());
    EXPECT_EQ(wordAfter(lines.back(), "bestmove"), pvMoves(firstLine).at(0));
}

// A GUI that stops a search and asks whether the engine is ready takes the next line for the
// answer to that question: the stopped search's bestmove must come first. So too after a
// ponderhit that finds the engine already past its time.
TEST(UciSearch, ReadyokComesAfterTheBestmoveOfAStoppedSearch) {
    UciProcess engine;
    for (int round = 0; round < 3; ++round) {
        engine.send("position startpos moves e2e4 c7c5 g1f3");
        engine.send("go infinite");
        waitForDepth(engine, 4);
        engine.send("stop");
        engine.send("isready");
        EXPECT_TRUE(hasBestmove(engine.readUntil("readyok"))) << round;
    }
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 1000 btime 1000");
    usleep(1500000); // past every limit of a one-second clock
    engine.send("ponderhit");
    engine.send("isready");
    EXPECT_TRUE(hasBestmove(engine.readUntil("readyok")));
}

TEST(UciSearch, AGoDuringASearchEndsItFirstAndQuitEndsAnySearch) {
    UciProcess engine;
    engine.send("position startpos");
    engine.send("go infinite");
    waitForDepth(engine, 2);
    engine.send("position startpos moves e2e4");
    engine.send("go depth 3");
    std::string first = engine.readUntil("bestmove").back();
    EXPECT_TRUE(isLegal(positionAfter("", {}), wordAfter(first, "bestmove"))) << first;
    std::string second = engine.readUntil("bestmove").back();
    EXPECT_TRUE(isLegal(positionAfter("", {"e2e4"}), wordAfter(second, "bestmove"))) << second;

    engine.send("go infinite");
    waitForDepth(engine, 2);
    engine.send("quit");
    ASSERT_TRUE(engine.waitExit(10s));
    EXPECT_EQ(engine.status(), 0);
}

} // namespace
} // namespace vardle::uci::test
