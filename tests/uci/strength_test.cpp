// Playing below full strength: the scale of levels, which searches are weakened, and the pick
// among the lines with its two safety rules.
#include "strength.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardle::uci {
namespace {

// A FEN that does not load is reported as a failure with its text but does not end the test: the
// position is returned either way, so later checks in the caller may fail too.
host::ChessPosition fromFEN(const std::string& fen) {
    host::ChessPosition position;
    EXPECT_TRUE(position.setFEN(fen)) << fen;
    return position;
}

TEST(StrengthScale, LowerLevelsGetFewerNodesAndLargerErrors) {
    // The bottom level seeds a chain in which each level is compared with the one 10 below it, so
    // the order holds across all the levels visited.
    StrengthSetting previous = strengthForElo(MinElo);
    EXPECT_TRUE(previous.limited);
    EXPECT_GT(previous.lines, 1);
    for (int elo = MinElo + 10; elo < MaxElo; elo += 10) {
        const StrengthSetting s = strengthForElo(elo);
        ASSERT_TRUE(s.limited) << elo;
        EXPECT_EQ(s.elo, elo);
        // Nodes must rise at every step, while the error may stay level between neighbours and
        // only has to avoid growing.
        EXPECT_GT(s.nodes, previous.nodes) << elo;
        EXPECT_LE(s.errorCp, previous.errorCp) << elo;
        // Several lines and an error go together: a level that asks for extra lines must have an
        // error, and one without an error must not ask for them.
        EXPECT_EQ(s.lines > 1, s.errorCp > 0) << elo;
        previous = s;
    }
    EXPECT_FALSE(strengthForElo(MaxElo).limited) << "the top of the scale is full strength";
    // An Elo below the scale is raised to its bottom, both in the level reported and in the nodes
    // it gets.
    EXPECT_EQ(strengthForElo(0).elo, MinElo);
    EXPECT_EQ(strengthForElo(0).nodes, strengthForElo(MinElo).nodes);
}

TEST(StrengthScale, SkillLevelsSpanTheSameScale) {
    EXPECT_EQ(skillToElo(0), MinElo);
    EXPECT_EQ(skillToElo(MaxSkill), MaxElo);
    EXPECT_EQ(skillToElo(-3), MinElo);
    EXPECT_EQ(skillToElo(99), MaxElo);
    // With both ends pinned above, a strict rise at each step also means that no two skill levels
    // share an Elo and that those between stay inside the scale.
    for (int skill = 1; skill <= MaxSkill; ++skill)
        EXPECT_GT(skillToElo(skill), skillToElo(skill - 1)) << skill;
    EXPECT_FALSE(strengthForElo(skillToElo(MaxSkill)).limited);
}

TEST(StrengthPlan, OnlySearchesPlayedForAMoveAreWeakened) {
    const StrengthSetting weak = strengthForElo(1500);
    const int64_t budget = weak.nodes;
    struct Case {
        std::vector<std::string> go;
        bool weakened;
        int64_t nodeLimit;
    };
    // The expected limit is the smaller of the command's own node count and the level's budget: 50
    // stays 50, while 100000000 is cut to the budget. A depth keeps a search at full strength even
    // when clock times come with it. The 0 in the rows that are not weakened is never compared.
    const Case cases[] = {
        {{"go", "wtime", "60000", "btime", "60000", "winc", "500"}, true, budget},
        {{"go", "ponder", "wtime", "60000", "btime", "60000"}, true, budget},
        {{"go", "movetime", "1000"}, true, budget},
        {{"go", "nodes", "50"}, true, 50},
        {{"go", "nodes", "100000000"}, true, budget},
        {{"go", "infinite"}, false, 0},
        {{"go"}, false, 0},
        {{"go", "depth", "5"}, false, 0},
        {{"go", "depth", "5", "wtime", "60000", "btime", "60000"}, false, 0},
    };
    for (const Case& c : cases) {
        // weakenPlan changes the plan in place, so an untouched copy is kept to compare the stop
        // times and flags with afterwards.
        const TimePlan original = planSearch(parseGo(c.go), true, 50);
        TimePlan plan = original;
        std::string text;
        for (const std::string& word : c.go) text += word + " ";
        ASSERT_EQ(weakenPlan(plan, weak), c.weakened) << text;
        if (!c.weakened) {
            EXPECT_EQ(plan.control, original.control) << text;
            EXPECT_EQ(plan.nodeLimit, original.nodeLimit) << text;
            continue;
        }
        // Several lines need analysis; the host's stops still come from the clock.
        EXPECT_EQ(plan.control, TimePlan::Control::Infinite) << text;
        EXPECT_EQ(plan.nodeLimit, c.nodeLimit) << text;
        EXPECT_EQ(plan.stopAfterMs, original.stopAfterMs) << text;
        EXPECT_EQ(plan.waitForStop, original.waitForStop) << text;
        EXPECT_EQ(plan.onClock, original.onClock) << text;
    }
    // A clock search like this is weakened at 1500, so the refusal here comes from the level
    // alone.
    TimePlan plan = planSearch(parseGo({"go", "wtime", "60000", "btime", "60000"}), true, 50);
    EXPECT_FALSE(weakenPlan(plan, strengthForElo(MaxElo))) << "full strength";
}

TEST(StrengthLines, TheLastFullLineOfEachNumberIsKeptAndEachFirstMoveOnce) {
    CLineRecord record;
    record.record(0, host::parsePV("e2e4 e7e5 ", 30));
    record.record(1, host::parsePV("d2d4 d7d5 ", 20));
    record.record(2, host::parsePV("a7a8Q b8a8 ", 10));
    record.record(1, host::parsePV("g1f3!", 90)); // a fail high is no line
    // The next iteration's first line takes the old second move, which the second line still
    // names until its own turn comes.
    record.record(0, host::parsePV("d2d4 g8f6 ", 35));
    const std::vector<Candidate> candidates = record.candidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].move, "d2d4");
    EXPECT_EQ(candidates[0].score, 35);
    EXPECT_EQ(candidates[1].move, "a7a8q") << "promotion letters as UCI writes them";
    // The continuation must come from the same line as the score: g8f6 from the newer line, not
    // d7d5 from the stale one.
    EXPECT_EQ(record.lineOf("d2d4"), (std::vector<std::string>{"d2d4", "g8f6"}));
    EXPECT_TRUE(record.lineOf("h2h4").empty());
    record.clear();
    EXPECT_TRUE(record.candidates().empty());
}

TEST(StrengthRules, MateInOneIsFound) {
    // The king on g8 is shut in by its own pawns, so the rook mates on the back rank. The next
    // position is the same with colours exchanged, and an empty string means there is no mate in
    // one.
    EXPECT_EQ(mateInOne(fromFEN("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1")), "a1a8");
    EXPECT_EQ(mateInOne(fromFEN("r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1")), "a8a1");
    EXPECT_EQ(mateInOne(host::ChessPosition()), "");
    // Check that is no mate: the king steps out.
    EXPECT_EQ(mateInOne(fromFEN("6k1/5pp1/8/8/8/8/8/R5K1 w - - 0 1")), "");
}

TEST(StrengthRules, AQueenLeftToBeTakenForLessIsHanging) {
    struct Case {
        const char* fen;
        const char* move;
        bool hangs;
        const char* why;
    };
    // The queen is judged after the move, whichever piece made it. With e1f2 the king moves and
    // the queen stays on d4, where the rook on d8 can take it; the pawn on e3 would take back, but
    // a queen for a rook is still a loss.
    const Case cases[] = {
        {"4k3/8/8/4p3/8/8/8/3QK3 w - - 0 1", "d1d4", true, "onto a square a pawn takes"},
        {"4k3/8/8/4p3/8/8/8/3QK3 w - - 0 1", "d1d3", false, "onto a safe square"},
        {"3q3k/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d5", true, "their queen takes, nothing takes back"},
        {"3q3k/8/8/R7/8/8/8/3QK3 w - - 0 1", "d1d5", false, "a queen trade: the rook takes back"},
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d8", false, "taking their queen is a trade"},
        {"k2r4/8/8/8/3Q4/4P3/8/4K3 w - - 0 1", "e1f2", true, "the rook's target stays put"},
        {"k2r4/8/8/8/3Q4/4P3/8/4K3 w - - 0 1", "d4a4", false, "the queen steps away"},
        {"3qk3/8/8/8/8/2P5/8/4K3 b - - 0 1", "d8d4", true, "Black's queen onto a pawn's square"},
        {"3qk3/8/8/8/8/2P5/8/4K3 b - - 0 1", "d8d5", false, "Black's queen stays clear"},
    };
    for (const Case& c : cases) EXPECT_EQ(hangsQueen(fromFEN(c.fen), c.move), c.hangs) << c.why;
}

TEST(StrengthPick, AboveTheSafeLevelNoMateInOneIsMissedAndNoQueenHung) {
    std::mt19937 random(7);
    // SafeElo itself still counts as careless; the two rules apply only to levels above it.
    const StrengthSetting careful = strengthForElo(SafeElo + 10);
    const StrengthSetting careless = strengthForElo(SafeElo);

    // The mate is played even when no line names it.
    const host::ChessPosition mate = fromFEN("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    // The only candidate is a quiet move, so a1a8 can come from the mate rule alone and not from
    // the pick.
    const std::vector<Candidate> quiet = {{"a1a2", 0}};
    EXPECT_EQ(chooseMove(mate, quiet, careful, random), "a1a8");
    EXPECT_EQ(chooseMove(mate, quiet, careless, random), "a1a2");

    // A second line scored far above the first would win any pick; above the safe level it
    // does not when it hangs the queen. The best line itself stays playable.
    const host::ChessPosition queen = fromFEN("3q3k/8/8/8/8/8/8/3QK3 w - - 0 1");
    const std::vector<Candidate> lure = {{"d1d2", 0}, {"d1d5", 5000}};
    EXPECT_EQ(chooseMove(queen, lure, careful, random), "d1d2");
    EXPECT_EQ(chooseMove(queen, lure, careless, random), "d1d5");
    EXPECT_EQ(chooseMove(queen, {{"d1d5", 0}}, careful, random), "d1d5");

    // Lines that are not legal here are passed over.
    EXPECT_EQ(chooseMove(queen, {{"e2e4", 900}, {"d1d2", 0}}, careful, random), "d1d2");
    // With no legal candidate left the answer is an empty string, which a caller must be ready
    // for.
    EXPECT_EQ(chooseMove(queen, {{"e2e4", 0}}, careful, random), "");
}

TEST(StrengthPick, TheErrorGrowsAsTheLevelFalls) {
    // Two moves a quarter of a pawn apart: how often the worse is played, in 400 picks.
    const host::ChessPosition start;
    const std::vector<Candidate> lines = {{"e2e4", 25}, {"a2a3", 0}};
    // Each level starts from the same seed, so the counts are repeatable and differ only through
    // the setting.
    auto worsePicks = [&](int elo) {
        std::mt19937 random(11);
        const StrengthSetting setting = strengthForElo(elo);
        int worse = 0;
        for (int i = 0; i < 400; ++i) worse += chooseMove(start, lines, setting, random) == "a2a3";
        return worse;
    };
    const int low = worsePicks(MinElo), middle = worsePicks(1800), high = worsePicks(MaxElo - 1);
    // More than 40 of 400 is over one pick in ten.
    EXPECT_GT(low, 40) << "the lowest level often plays the worse move";
    EXPECT_GT(low, middle);
    EXPECT_GT(middle, high);
    EXPECT_EQ(worsePicks(MaxElo), 0) << "full strength plays the best line";
}

} // namespace
} // namespace vardle::uci
