// The perpetual-check search: a side a rook or a queen down holds the draw with its queen's
// checks, unless the king finds shelter; results are kept, reused when they were searched deeper
// and never kept from a stopped search.
#include "support/board_helpers.h"
#include "support/search_fixture.h"

#include <sstream>
#include <string>

namespace vardle {
namespace {

using testing::SearchFixture;

// Black's queen on d4 checks from f2, f1 and b2, b1 against the king behind g3 and h3.
constexpr const char* RookDown = "Q7/1pR3pk/7p/8/3q4/6PP/7K/8 b - - 0 1";
constexpr const char* QueenDown = "QQ6/1p4pk/7p/8/3q4/6PP/7K/8 b - - 0 1";
// The knight on e2 shelters the king.
constexpr const char* Sheltered = "Q7/1pR3pk/7p/8/3q4/6PP/4N2K/8 b - - 0 1";

TEST(Perpetual, TheSideBehindDrawsByChecksUnlessTheKingFindsShelter) {
    struct Case {
        const char* fen;
        bool draw;
    };
    const Case cases[] = {{RookDown, true}, {QueenDown, true}, {Sheltered, false}};
    for (const Case& c : cases) {
        SearchFixture fx;
        fx.setPosition(c.fen);
        fx.searchPasses(5);
        if (c.draw) {
            EXPECT_EQ(fx.score, 0) << c.fen;
            EXPECT_EQ(testing::moveText(fx.bestMove), "d4f2") << c.fen;
        } else {
            EXPECT_LT(fx.score, -300) << c.fen;
        }
    }
}

// The perpetual search asked directly, at a node four quiet moves deep (it reads the moves
// before it), with black's queen on d4 to check.
struct PerpetualNode : SearchFixture {
    explicit PerpetualNode(const char* fen) {
        setPosition(fen);
        state->engine = &host;
        state->board = board.get();
        state->evaluator = evaluator.get();
        state->searchHash = hash.get();
        state->iteration = 10;
        std::istringstream in("h6h5 a8a7 h5h4 a7a6");
        for (std::string text; in >> text;) {
            Move m = testing::findMove(*board, text);
            EXPECT_FALSE(m == NoMove) << text;
            board->makeMove(m);
        }
    }
    int perpetual() { return state->startPerpetual(testing::sq("d4")); }

    // Stores a result for every position the queen's checks lead to.
    void storeForEveryCheck(int score, int depth) {
        board->generatePieceChecks(testing::sq("d4"), !board->hasLowMobility(board->side));
        Move m;
        while (board->popCandidate(m)) {
            board->makeMove(m);
            state->perpetualHash->store(board->pState->fullKey, score, depth, m.to);
            board->unmakeMove();
        }
    }
};

TEST(Perpetual, HeldAndFailedAtTheNode) {
    PerpetualNode held(RookDown);
    EXPECT_GE(held.perpetual(), 0);
    EXPECT_EQ(held.board->ply, 4);
    EXPECT_EQ(held.host.nKeys, 1); // every key pushed was popped

    PerpetualNode failed(Sheltered);
    EXPECT_EQ(failed.perpetual(), 4 - 32000);
}

// A result found with fewer plies of the perpetual search behind it is reused; one found with
// more is searched again.
TEST(Perpetual, StoredResultsAreReusedOnlyFromShallowerCounts) {
    PerpetualNode reused(Sheltered);
    reused.storeForEveryCheck(123, 0);
    EXPECT_EQ(reused.perpetual(), 123);

    PerpetualNode searched(Sheltered);
    searched.storeForEveryCheck(123, 1);
    EXPECT_EQ(searched.perpetual(), 4 - 32000);
}

// A stop answers 0 everywhere; none of it may outlive the search as "the perpetual holds".
TEST(Perpetual, AStoppedSearchLeavesNoResultBehind) {
    PerpetualNode node(Sheltered);
    node.host.bMustStop = 1;
    node.state->pollCountdown = 2; // the first defending node polls
    EXPECT_EQ(node.perpetual(), 0);
    node.host.bMustStop = 0;
    node.state->pollCountdown = 5000;
    EXPECT_EQ(node.perpetual(), 4 - 32000);
}

TEST(Perpetual, TableOutlivesSearchesAndEmptiesOnClear) {
    SearchFixture fx;
    const HashKey key = 0x123456789abcdefULL;
    fx.state->perpetualHash->store(key, 7, 2, 0x33);
    fx.setPosition(RookDown);
    fx.searchPasses(3);
    PerpetualEntry entry{};
    ASSERT_TRUE(fx.state->perpetualHash->probe(key, entry));
    EXPECT_EQ(entry.score, 7);
    EXPECT_EQ(entry.depth, 2);
    EXPECT_EQ(entry.square, 0x33);
    EXPECT_EQ(fx.state->perpetualHash->count(), PerpetualEntries);

    fx.state->clear();
    EXPECT_FALSE(fx.state->perpetualHash->probe(key, entry));
}

// White's new queen draws by checks, and the checks reach positions whose results are already
// stored. Those moves were not searched this time, so nothing may follow them in a reported
// line: a line once went on with the reply to another check, g3e5 while a4 gives check.
TEST(Perpetual, ReportedLinesStayLegalThroughStoredResults) {
    constexpr const char* Fen = "4k3/P7/8/8/8/6q1/8/3K4 w - - 4 4";
    SearchFixture fx;
    fx.setPosition(Fen);
    fx.searchPasses(6);
    ASSERT_FALSE(fx.host.pvs.empty());
    for (const testing::ReportedPV& pv : fx.host.pvs) {
        if (pv.kind != 0) continue;
        CVBoard line;
        ASSERT_TRUE(line.loadFEN(Fen));
        std::string shown;
        for (int i = 0; i < pv.length; ++i) {
            const std::string text = testing::moveText(pv.moves[i]);
            shown += text + " ";
            const Move m = testing::findMove(line, text);
            ASSERT_FALSE(m == NoMove) << "illegal " << text << " in " << shown;
            line.makeMove(m);
        }
    }
}

} // namespace
} // namespace vardle
