// The strength options through the adapter: declared, checked, and acting on games only.
#include "strength.h"
#include "uci_test_helpers.h"

#include <gtest/gtest.h>

#include <set>

namespace vardle::uci::test {
namespace {

// The multipv numbers of the lines a search reported, and its last node count.
struct SearchShape {
    std::set<int> lines;
    long long nodes = 0;
};

SearchShape shapeOf(const std::vector<std::string>& lines) {
    SearchShape shape;
    for (const std::string& line : lines) {
        if (line.find(" pv ") != std::string::npos)
            shape.lines.insert(std::stoi(wordAfter(line, "multipv")));
        const std::string nodes = wordAfter(line, "nodes");
        if (!nodes.empty()) shape.nodes = std::stoll(nodes);
    }
    return shape;
}

TEST(UciStrength, TheOptionsAreDeclaredAndBadValuesReported) {
    UciProcess engine;
    engine.send("uci");
    const std::vector<std::string> lines = engine.readUntil("uciok");
    EXPECT_TRUE(anyStartsWith(lines, "option name UCI_LimitStrength type check default false"));
    EXPECT_TRUE(anyStartsWith(lines, "option name UCI_Elo type spin default " +
                                         std::to_string(MinElo) + " min " + std::to_string(MinElo) +
                                         " max " + std::to_string(MaxElo)));
    EXPECT_TRUE(anyStartsWith(lines, "option name Skill Level type spin default 20 min 0 max 20"));
    for (const char* bad :
         {"setoption name UCI_Elo value strong", "setoption name UCI_LimitStrength value 1",
          "setoption name Skill Level value"}) {
        engine.send(bad);
        EXPECT_TRUE(anyStartsWith(engine.sync(), "info string bad value for option")) << bad;
    }
}

TEST(UciStrength, AGameMoveIsPickedAmongLinesWithinTheBudgetWhileAnalysisStaysFull) {
    UciProcess engine;
    engine.send("setoption name UCI_LimitStrength value true");
    engine.send("setoption name UCI_Elo value " + std::to_string(MinElo));
    engine.send("position startpos moves e2e4 e7e5");
    const host::ChessPosition position = positionAfter("", {"e2e4", "e7e5"});
    const StrengthSetting weak = strengthForElo(MinElo);

    // A clock long enough that the budget, not the clock guard, ends the search.
    engine.send("go wtime 60000 btime 60000 winc 50 binc 50");
    std::vector<std::string> lines = engine.readUntil("bestmove");
    ASSERT_FALSE(lines.empty());
    SearchShape shape = shapeOf(lines);
    EXPECT_EQ(int(shape.lines.size()), weak.lines);
    // The budget is checked as each root move ends: one root move's tree may go past it.
    EXPECT_GE(shape.nodes, weak.nodes);
    EXPECT_LT(shape.nodes, 20 * weak.nodes);
    EXPECT_TRUE(isLegal(position, wordAfter(lines.back(), "bestmove"))) << lines.back();

    // The stop may come before the third iteration's first line: the lines of the whole
    // analysis count.
    engine.send("go infinite");
    lines = engine.readUntil("info depth 3 ");
    engine.send("stop");
    const std::vector<std::string> rest = engine.readUntil("bestmove");
    lines.insert(lines.end(), rest.begin(), rest.end());
    EXPECT_EQ(shapeOf(lines).lines, std::set<int>{1}) << "analysis is never weakened";

    // Skill Level counts only without UCI_LimitStrength; at 20 it is full strength.
    engine.send("setoption name UCI_LimitStrength value false");
    engine.send("setoption name Skill Level value 0");
    engine.send("go nodes 100000000");
    shape = shapeOf(engine.readUntil("bestmove"));
    EXPECT_EQ(int(shape.lines.size()), weak.lines);
    EXPECT_LT(shape.nodes, 20 * weak.nodes) << "the level's budget, not the go's";
    engine.send("setoption name Skill Level value 20");
    engine.send("go nodes 20000");
    EXPECT_EQ(shapeOf(engine.readUntil("bestmove")).lines, std::set<int>{1});
}

} // namespace
} // namespace vardle::uci::test
