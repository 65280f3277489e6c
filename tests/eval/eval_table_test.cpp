// The evaluation caches: slots by the key's high word, full-key hits, clearing, degenerate
// sizes.
#include "eval_fixture.h"

#include "board/consistency.h"

#include <string>

namespace vardle::testing {
namespace {

HashKey keyOf(const char* fen) {
    return boardFromFEN(fen)->pState->fullKey;
}

TEST(EvalTable, SideToMoveGivesSeparateSlots) {
    const HashKey white = keyOf("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    const HashKey black = keyOf("r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1");
    ASSERT_EQ(white ^ black, SideToMoveBit);
    CEvalTable<int16_t> table;
    table.init(2);
    table.store(white, 11);
    table.store(black, -11);
    int16_t score = 0;
    EXPECT_TRUE(table.probe(white, score));
    EXPECT_EQ(score, 11);
    EXPECT_TRUE(table.probe(black, score));
    EXPECT_EQ(score, -11);
}

TEST(EvalTable, HitNeedsBothKeyWords) {
    CEvalTable<int16_t> table;
    table.init(16);
    const HashKey key = 0x1234567800000005ull;
    table.store(key, 7);
    int16_t score = 0;
    EXPECT_FALSE(table.probe(key ^ 1, score)) << "same slot, other low word";
    EXPECT_FALSE(table.probe(key ^ (HashKey(16) << 32), score)) << "same slot, other high word";
    EXPECT_TRUE(table.probe(key, score));
}

TEST(EvalTable, ClearingEmptiesEveryTable) {
    EvalSetup setup("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    setup.evaluate();
    CEvaluator& e = *setup.evaluator;
    const BoardState& state = *setup.board->pState;
    const HashKey materialKey = HashKey(state.materialKey) << 32 | state.materialKey;
    int16_t score;
    PawnRecord pawns;
    KingPawnRecord kingPawn;
    MaterialRecord material;
    ASSERT_TRUE(e.evalTable.probe(state.fullKey, score));
    ASSERT_TRUE(e.pawnTable.probe(state.pawnKey, pawns));
    ASSERT_TRUE(e.kingPawnTable.probe(state.pawnKingKey, kingPawn));
    ASSERT_TRUE(e.materialTable.probe(materialKey, material));
    e.clearTables();
    EXPECT_FALSE(e.evalTable.probe(state.fullKey, score));
    EXPECT_FALSE(e.pawnTable.probe(state.pawnKey, pawns));
    EXPECT_FALSE(e.kingPawnTable.probe(state.pawnKingKey, kingPawn));
    EXPECT_FALSE(e.materialTable.probe(materialKey, material));
    // Filled again after being emptied, a table is emptied again.
    setup.evaluate();
    ASSERT_TRUE(e.evalTable.probe(state.fullKey, score));
    e.clearTables();
    EXPECT_FALSE(e.evalTable.probe(state.fullKey, score));
    EXPECT_FALSE(e.pawnTable.probe(state.pawnKey, pawns));
}

TEST(EvalTable, OneEntryKeepsTheLastStore) {
    CEvalTable<MaterialRecord> table;
    table.init(1);
    MaterialRecord a{}, b{}, out{};
    a.score = 1;
    b.score = 2;
    table.store(0x100000001ull, a);
    table.store(0x700000003ull, b);
    EXPECT_FALSE(table.probe(0x100000001ull, out));
    EXPECT_TRUE(table.probe(0x700000003ull, out));
    EXPECT_EQ(out.score, 2);
}

TEST(EvalTable, DegenerateSizes) {
    CEvalTable<int16_t> table;
    int16_t score = 0;
    table.store(0, 5); // never sized: keeps nothing, not even the all-zero key
    EXPECT_FALSE(table.probe(0, score));
    table.init(0);
    table.store(0, 5);
    EXPECT_FALSE(table.probe(0, score));
    table.init(1000);
    EXPECT_EQ(table.count(), 512u) << "a count that is no power of two is rounded down";
}

TEST(EvalTable, ResizeGivesTheRequestedCounts) {
    auto board = boardFromFEN("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    CEvaluator e(board.get());
    e.resizeTables(1u << 14, 1024);
    EXPECT_EQ(e.evalTable.count(), 1u << 14);
    EXPECT_EQ(e.pawnTable.count(), 1024u);
    EXPECT_EQ(e.kingPawnTable.count(), 1024u);
    EXPECT_EQ(e.materialTable.count(), 1024u);
}

// Adds one to a score of the record stored under key, which must be there.
template <typename Table, typename Record>
void spoilStored(Table& table, HashKey key, int16_t Record::*score) {
    Record r{};
    ASSERT_TRUE(table.probe(key, r));
    r.*score = int16_t(r.*score + 1);
    table.store(key, r);
}

// The checked build compares the cached records with fresh ones on a sample of calls: a record
// that no longer fits its key (as a wrong key or a stale entry would give) stops the program.
TEST(CheckedBuild, ACachedRecordThatDiffersFromAFreshOneIsCaught) {
    if (!CheckedBuild) GTEST_SKIP() << "needs cmake -DVARDLE_CHECKED=ON";
    struct Case {
        const char* record;
        void (*spoil)(CEvaluator& e, const BoardState& state);
    };
    const Case cases[] = {
        {"material",
         [](CEvaluator& e, const BoardState& state) {
             const HashKey key = HashKey(state.materialKey) << 32 | state.materialKey;
             spoilStored(e.materialTable, key, &MaterialRecord::score);
         }},
        {"pawn",
         [](CEvaluator& e, const BoardState& state) {
             spoilStored(e.pawnTable, state.pawnKey, &PawnRecord::score);
         }},
        {"king-pawn",
         [](CEvaluator& e, const BoardState& state) {
             spoilStored(e.kingPawnTable, state.pawnKingKey, &KingPawnRecord::scoreMiddlegame);
         }},
    };
    for (const Case& c : cases) {
        EvalSetup setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        setup.evaluate(); // the caches now hold the position's records
        c.spoil(*setup.evaluator, *setup.board->pState);
        // Enough calls to reach a sampled one; the final scores are not kept between them.
        EXPECT_DEATH(
            for (int i = 0; i < 8; ++i) {
                setup.evaluator->evalTable.clear();
                setup.evaluate();
            },
            std::string("checked build: evaluate: ") + c.record + " record differs")
            << c.record;
    }
}

} // namespace
} // namespace vardle::testing
