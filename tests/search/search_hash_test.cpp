/*
 * Checks the rules a fixed-size transposition table keeps: what a probe matches, which of two
 * entries competing for one slot stays, and how mate scores are stored. Most tests build a key for
 * a chosen slot, wrap it in an entry, store it and probe it back, so outcomes depend on the order
 * of stores, clears and calls to newSearch. The table's generation ties them together, because
 * depth protects an entry only against stores of the same generation. A separate test calls
 * setBound on a bare entry, without a table.
 */
#include "search/search_hash.h"

#include <gtest/gtest.h>

namespace vardle {
namespace {

constexpr int Inf = 32000;
constexpr Move E2E4{0x41, Pawn, 0x43, 0};

// A key that lands in slot `slot` of a small table, told apart by `tag`.
HashKey keyFor(uint32_t slot, uint32_t tag) {
    // The high word picks the slot by its low bits and the low word varies with the tag. Slot 5
    // with tag 1 gives high word 0x105, which is slot 5 of 16. Keep slot below 256, or it runs
    // into the tag bits and two tags may give the same high word.
    return HashKey(slot | tag << 8) << 32 | (0x9e3779b9u ^ tag);
}

Hashentry entryFor(HashKey key, int depth, uint8_t bound, int score = 0) {
    Hashentry e = EmptyHashentry;
    // The age is left as in the empty entry, since store stamps it.
    e.setKey(key);
    e.move = E2E4;
    e.depth = int16_t(depth);
    e.flags = bound;
    e.score = int16_t(score);
    return e;
}

class SearchHash : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(hash.resize(16)); }
    // The entry kept in the slot of key, or nothing.
    bool holds(HashKey key, int depth) {
        Hashentry out;
        // The depth is compared as well because old and new entry may share a key; only the depth
        // then tells which one is there.
        return hash.probe(key, out) && out.depth == depth;
    }
    CSearchHash hash;
};

TEST_F(SearchHash, EmptyTableMissesEverything) {
    Hashentry out;
    EXPECT_FALSE(hash.probe(0, out)); // an empty slot carries key 0 but no bound
    hash.store(entryFor(keyFor(3, 1), 5, Hashentry::Exact, 77));
    ASSERT_TRUE(hash.probe(keyFor(3, 1), out));
    EXPECT_EQ(out.score, 77);
    EXPECT_EQ(out.move, E2E4);
    hash.clear();
    EXPECT_FALSE(hash.probe(keyFor(3, 1), out));
    EXPECT_FALSE(hash.probe(0, out));
    EXPECT_EQ(hash.currentGeneration(), 127);
    // A table emptied once and filled again is emptied again.
    hash.clear();
    hash.store(entryFor(keyFor(4, 1), 5, Hashentry::Exact));
    hash.clear();
    EXPECT_FALSE(hash.probe(keyFor(4, 1), out));
}

TEST_F(SearchHash, ProbeNeedsBothKeyHalves) {
    hash.store(entryFor(keyFor(5, 1), 3, Hashentry::LowerBound));
    Hashentry out;
    EXPECT_FALSE(hash.probe(keyFor(5, 1) ^ 1, out));                   // low word differs
    EXPECT_FALSE(hash.probe(keyFor(5, 1) ^ (HashKey(16) << 32), out)); // same slot, high differs
    EXPECT_TRUE(hash.probe(keyFor(5, 1), out));
}

TEST_F(SearchHash, ReplacementPrefersDepthWithinASearch) {
    struct Case {
        const char* what;
        int oldDepth;
        uint8_t oldBound;
        bool bSameKey;
        int newDepth;
        uint8_t newBound;
        bool bReplaced;
    } cases[] = {
        {"shallower, other position", 6, Hashentry::LowerBound, false, 4, Hashentry::Exact, false},
        {"deeper, other position", 4, Hashentry::Exact, false, 6, Hashentry::UpperBound, true},
        {"shallower, same position", 6, Hashentry::Exact, true, 2, Hashentry::UpperBound, true},
        {"equal: lower over upper", 5, Hashentry::UpperBound, false, 5, Hashentry::LowerBound,
         true},
        {"equal: exact over exact", 5, Hashentry::Exact, false, 5, Hashentry::Exact, true},
        {"equal: bound under exact", 5, Hashentry::Exact, false, 5, Hashentry::LowerBound, false},
        {"equal: exact over bound", 5, Hashentry::LowerBound, false, 5, Hashentry::Exact, true},
    };
    // Clearing first keeps the previous case's entry out of slot 7, and both stores then fall in
    // one generation. At equal depth the newcomer wins unless its bound is weaker, in the order
    // exact, lower, upper. A same-key case needs two different depths, or both checks below would
    // see the same entry.
    for (const Case& c : cases) {
        hash.clear();
        const HashKey oldKey = keyFor(7, 1);
        const HashKey newKey = c.bSameKey ? oldKey : keyFor(7, 2);
        hash.store(entryFor(oldKey, c.oldDepth, c.oldBound));
        hash.store(entryFor(newKey, c.newDepth, c.newBound));
        EXPECT_EQ(holds(newKey, c.newDepth), c.bReplaced) << c.what;
        EXPECT_EQ(holds(oldKey, c.oldDepth), !c.bReplaced) << c.what;
    }
}

TEST_F(SearchHash, EntriesOfAnEarlierSearchAlwaysGiveWay) {
    hash.store(entryFor(keyFor(9, 1), 10, Hashentry::Exact));
    // Refused: depth 2 does not displace depth 10 within one search. The same store succeeds after
    // newSearch.
    hash.store(entryFor(keyFor(9, 2), 2, Hashentry::UpperBound));
    EXPECT_TRUE(holds(keyFor(9, 1), 10));
    hash.newSearch();
    hash.store(entryFor(keyFor(9, 2), 2, Hashentry::UpperBound));
    EXPECT_TRUE(holds(keyFor(9, 2), 2));
    Hashentry out;
    ASSERT_TRUE(hash.probe(keyFor(9, 2), out));
    EXPECT_EQ(out.age, 126); // stamped with the generation of the search that stored it
}

TEST_F(SearchHash, GenerationsCycleThrough128Values) {
    // The generation counts down from 127, so 127 steps reach 0 and the next wraps around.
    for (int i = 0; i < 127; ++i) hash.newSearch();
    EXPECT_EQ(hash.currentGeneration(), 0);
    hash.newSearch();
    EXPECT_EQ(hash.currentGeneration(), 127);
}

TEST(Hashentry, SetBoundKeepsMatesRelativeToTheNode) {
    struct Case {
        int alpha, beta, score, plies, ply;
        int16_t storedScore, storedDepth;
        uint8_t bound;
    } cases[] = {
        {-100, 100, 50, 7, 3, 50, 7, Hashentry::Exact},
        {-100, 100, -100, 7, 3, -100, 7, Hashentry::UpperBound},
        {-100, 100, 100, 7, 3, 100, 7, Hashentry::LowerBound},
        // Mate at ply 10 found at ply 5: five plies from the stored node.
        {-Inf, Inf, 32000 - 10, 4, 5, 32000 - 6, 60, Hashentry::Exact},
        {-Inf, Inf, -32000 + 10, 4, 5, -32000 + 6, 60, Hashentry::Exact},
        {-200, -100, -31000, 4, 5, -30000, 60, Hashentry::UpperBound},
        {100, 200, 31000, 4, 5, 30000, 60, Hashentry::LowerBound},
        {-Inf, Inf, 30000, 4, 5, 30000, 4, Hashentry::Exact}, // not beyond the bound
    };
    for (const Case& c : cases) {
        Hashentry e = EmptyHashentry;
        // The last argument is 8, the lowest bit outside the bound mask, standing in for a node
        // mark. A score equal to alpha is already an upper bound, one equal to beta a lower bound.
        // Exact mates move by ply - 1 away from zero: 31990 at ply 5 becomes 31994. Mates that are
        // only bounds are cut to 30000 either way, and both kinds get depth 60 in place of the
        // plies searched.
        e.setBound(c.alpha, c.beta, c.score, c.plies, c.ply, Hashentry::BoundMask + 1);
        EXPECT_EQ(e.score, c.storedScore) << c.score;
        EXPECT_EQ(e.depth, c.storedDepth) << c.score;
        EXPECT_EQ(e.bound(), c.bound) << c.score;
        EXPECT_EQ(e.flags & ~Hashentry::BoundMask, 8) << "node marks are kept";
    }
    // Read back at ply 7 as the tree search does: mate in 12 plies from the root.
    Hashentry e = EmptyHashentry;
    e.setBound(-Inf, Inf, 32000 - 10, 4, 5, 0);
    // Reading reverses the shift with the reader's own ply: 31994 - 7 + 1 = 31988.
    EXPECT_EQ(e.score - 7 + 1, 32000 - 12);
}

TEST(SearchHashSizes, TablesWithoutEntriesOrWithOneWork) {
    CSearchHash none;
    Hashentry out;
    none.store(entryFor(keyFor(1, 1), 3, Hashentry::Exact));
    EXPECT_FALSE(none.probe(keyFor(1, 1), out));
    none.clear();
    none.newSearch();

    CSearchHash one;
    ASSERT_TRUE(one.resize(1));
    one.store(entryFor(keyFor(1, 1), 3, Hashentry::Exact));
    EXPECT_TRUE(one.probe(keyFor(1, 1), out));
    // With a single slot, keys made for slots 1 and 6 collide, and the equal exact entry replaces
    // the first.
    one.store(entryFor(keyFor(6, 2), 3, Hashentry::Exact));
    EXPECT_FALSE(one.probe(keyFor(1, 1), out));
    EXPECT_TRUE(one.probe(keyFor(6, 2), out));
    EXPECT_EQ(one.count(), 1u);

    ASSERT_TRUE(one.resize(4)); // resizing discards the contents
    EXPECT_FALSE(one.probe(keyFor(6, 2), out));
}

} // namespace
} // namespace vardle
