// The search driver and tree search on their own, with a recording host that stops after a
// fixed number of iteration passes.
#include "board/text.h"
#include "support/king_capture_positions.h"
#include "support/search_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <string>

// Counts heap allocations while a search runs.
namespace {
std::atomic<bool> countAllocations{false};
std::atomic<int> allocations{0};
} // namespace

// The replacement pair uses malloc and free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (countAllocations) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace vardle {
namespace {

using testing::SearchFixture;

// With the kings side by side the side to move is in check, and its evasions would take the
// king: the answer must come before any move is made. Nothing is searched or reported.
TEST(Search, IllegalRootIsAnsweredWithoutMakingAMove) {
    for (const char* white : testing::WhiteCanTakeTheKing) {
        for (const std::string& fen : {std::string(white), testing::mirrorFEN(white)}) {
            SearchFixture fx;
            fx.setPosition(fen.c_str());
            fx.searchPasses(10);
            EXPECT_EQ(fx.board->nNodes, 0u) << fen;
            EXPECT_EQ(fx.bestMove, NoMove) << fen;
            EXPECT_EQ(fx.score, 32001) << fen;
            EXPECT_EQ(fx.host.depthReports + fx.host.currentMoveReports + fx.host.nodeReports, 0)
                << fen;
            EXPECT_TRUE(fx.host.pvs.empty()) << fen;
        }
    }
}

TEST(Search, RootWithoutChoice) {
    struct Case {
        const char* fen;
        Move move;
        int score;
        int reports; // of each kind
    };
    const Case cases[] = {
        // Checkmated, and stalemated: no legal move.
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", NoMove, -32000, 0},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", NoMove, -32000, 0},
        // One legal move: played at once with score 0 and one report of each kind.
        {"7k/5Q2/8/8/p7/8/P7/7K b - - 0 1", Move{0x03, 0x0C, 0x02, 0x07}, 0, 1},
    };
    for (const Case& c : cases) {
        SearchFixture fx;
        fx.setPosition(c.fen);
        fx.searchPasses(10);
        EXPECT_EQ(fx.bestMove, c.move) << c.fen;
        EXPECT_EQ(fx.score, c.score) << c.fen;
        EXPECT_EQ(fx.host.depthReports, c.reports) << c.fen;
        EXPECT_EQ(fx.host.currentMoveReports, c.reports) << c.fen;
        EXPECT_EQ(fx.host.nodeReports, c.reports) << c.fen;
        EXPECT_EQ(int(fx.host.pvs.size()), c.reports) << c.fen;
    }
}

// Shortest mates (checked by exhaustive search) are found with the score of their distance.
// The rook mate needs black's king in zugzwang, and a bare king may pass in a null move a few
// plies from the horizon: when the first root move searched mates in one move more, the
// quicker mate of another root move can stay hidden in its null-window search, and the search
// ends on the mate it has proved. That case allows one move more.
TEST(Search, FindsShortestMates) {
    struct Case {
        const char* fen;
        int moves;
        const char* first;
        int slack;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "a1a8", 0},
        {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, "a1a6", 0},
        {"6k1/8/4K3/8/8/8/8/1R6 w - - 0 1", 3, nullptr, 1},
        {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, nullptr, 0},
    };
    for (const Case& c : cases) {
        SearchFixture fx;
        fx.setPosition(c.fen);
        fx.searchPasses(12);
        EXPECT_LE(fx.score, 32000 - (2 * c.moves - 1)) << c.fen;
        EXPECT_GE(fx.score, 32000 - (2 * (c.moves + c.slack) - 1)) << c.fen;
        EXPECT_EQ(fx.score % 2, 1) << c.fen << ": a mate the side to move gives";
        if (c.first) {
            EXPECT_EQ(coordinateText(fx.bestMove), c.first) << c.fen;
        }
        // The engine's choice is the first move of the last full line it reported.
        ASSERT_NE(fx.host.lastExact(), nullptr);
        EXPECT_EQ(fx.host.lastExact()->front(), fx.bestMove) << c.fen;
    }
}

// A queen down, black steers for the position already seen four plies earlier.
TEST(Search, DrawByRepetitionThroughTheGameHistory) {
    const char* game[] = {"1n5k/8/8/8/8/8/Q7/K7 w - - 0 1", "1n5k/8/8/8/8/8/1Q6/K7 b - - 0 1",
                          "7k/8/2n5/8/8/8/1Q6/K7 w - - 0 1", "7k/8/2n5/8/8/8/Q7/K7 b - - 0 1"};
    SearchFixture fx;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(fx.board->loadFEN(game[i]));
        fx.host.keyHistory[i] = fx.board->pState->fullKey;
    }
    fx.host.nKeys = 4;
    fx.board->pState->fiftyMoves = 4;
    fx.searchPasses(6);
    EXPECT_EQ(coordinateText(fx.bestMove), "c6b8");
    EXPECT_EQ(fx.score, 0);
    EXPECT_EQ(fx.host.nKeys, 4); // the tree popped every key it pushed

    // Without the history the same position is simply lost.
    SearchFixture fresh;
    fresh.setPosition(game[3]);
    fresh.searchPasses(6);
    EXPECT_LT(fresh.score, -500);
}

TEST(Search, RepetitionCountsOnlyReversiblePliesOfTheSameSide) {
    SearchFixture fx;
    fx.state->engine = &fx.host;
    const HashKey k = 0x1234;
    fx.host.keyHistory[0] = k;
    fx.host.keyHistory[1] = 1;
    fx.host.keyHistory[2] = 2;
    fx.host.keyHistory[3] = 3;
    fx.host.nKeys = 4;
    EXPECT_TRUE(fx.state->isRepetition(k, 4));
    EXPECT_FALSE(fx.state->isRepetition(k, 3)); // fewer than four plies never repeat
    EXPECT_FALSE(fx.state->isRepetition(1, 4)); // the other side to move
    // A count reaching past the start of the history reads nothing before it.
    EXPECT_TRUE(fx.state->isRepetition(k, 5));
    fx.host.nKeys = 1;
    EXPECT_FALSE(fx.state->isRepetition(k, 7));
}

TEST(Search, FiftyMoveBoundary) {
    struct Case {
        const char* fen;
        int counter;
        bool draw;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", 100, false},
        {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", 101, true},
        {"4k3/8/8/8/8/8/8/4K2R b - - 0 1", 101, true},     // in check, with a way out
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 101, false}, // mate is still mate
    };
    for (const Case& c : cases) {
        SearchFixture fx;
        fx.setPosition(c.fen);
        fx.state->engine = &fx.host;
        fx.state->board = fx.board.get();
        fx.board->pState->fiftyMoves = uint16_t(c.counter);
        EXPECT_EQ(fx.state->isDraw(), c.draw) << c.fen << " " << c.counter;
    }
}

TEST(Search, NodeWithoutMovesScoresMateOrStalemate) {
    struct Case {
        const char* fen;
        int score;
    };
    const Case cases[] = {{"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", -32000},
                          {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 0}};
    for (const Case& c : cases) {
        SearchFixture fx;
        fx.setPosition(c.fen);
        fx.state->engine = &fx.host;
        fx.state->board = fx.board.get();
        fx.state->evaluator = fx.evaluator.get();
        fx.state->searchHash = fx.hash.get();
        fx.state->iteration = 2;
        EXPECT_EQ(fx.state->search(2 * OnePly, -32000, 31999, true), c.score) << c.fen;
    }
}

// Root moves report the count only as they start and finish; the end of a search reports it
// once more, so the host's last figure is the whole search.
TEST(Search, TheLastNodeReportIsTheWholeSearch) {
    SearchFixture fx;
    fx.setPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    fx.searchPasses(4);
    EXPECT_GT(fx.board->nNodes, 0u);
    EXPECT_EQ(fx.host.lastNodes, fx.board->nNodes);
}

TEST(Search, SameSearchSameResult) {
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    uint32_t nodes[2];
    std::vector<Move> lines[2];
    for (int run = 0; run < 2; ++run) {
        SearchFixture fx;
        fx.setPosition(fen);
        fx.searchPasses(6);
        nodes[run] = fx.board->nNodes;
        lines[run] = fx.host.lastExact()->line();
    }
    EXPECT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(lines[0], lines[1]);
}

TEST(Search, SeveralLinesReportDistinctMoves) {
    SearchFixture fx;
    fx.setPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    fx.state->nLines = 3;
    fx.searchPasses(9); // three iterations of three lines
    std::set<uint32_t> firstMoves;
    for (const auto& pv : fx.host.pvs)
        if (pv.kind == 0) firstMoves.insert(pv.front().word());
    EXPECT_GE(firstMoves.size(), 3u);

    // Fewer than one line is one line.
    SearchFixture one;
    one.setPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    one.state->nLines = 0;
    one.searchPasses(3);
    EXPECT_FALSE(one.host.pvs.empty());
}

// A greedy capture earns more time: the pawn grab only once the search has some size, the
// knight taking a cornered rook at any size.
TEST(Search, GreedyCapturesExtendTheTimeLimits) {
    constexpr uint8_t TakesPawn = FlagCapture | Pawn;
    constexpr uint8_t TakesRook = FlagCapture | Rook;
    struct Case {
        Move move;
        uint32_t nodes;
        bool adjusted;
    };
    const Case cases[] = {
        {Move{0x15, Knight, 0x07, TakesRook | BlackBit}, 1000, true},             // Nb6xa8
        {Move{0x62, Knight | BlackBit, 0x70, TakesRook}, 1000, true},             // Ng3xh1
        {Move{0x13, Queen, 0x16, TakesPawn | BlackBit}, 1000, false},             // Qb4xb7, early
        {Move{0x13, Queen, 0x16, TakesPawn | BlackBit}, 70000, true},             // Qb4xb7
        {Move{0x53, Bishop | BlackBit, 0x71, TakesPawn}, 70000, true},            // Bf4xh2
        {Move{0x13, Queen, 0x16, FlagCapture | Knight | BlackBit}, 70000, false}, // not a pawn
    };
    for (const Case& c : cases) {
        SearchFixture fx;
        fx.state->engine = &fx.host;
        fx.state->board = fx.board.get();
        fx.board->nNodes = c.nodes;
        fx.state->checkEasyMove(c.move);
        const std::vector<std::pair<int, int>> expected =
            c.adjusted ? std::vector<std::pair<int, int>>{{115, 0}}
                       : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(fx.host.adjustments, expected) << coordinateText(c.move) << " " << c.nodes;
    }
}

TEST(Search, AllocatesNothingWhileSearching) {
    SearchFixture fx;
    fx.setPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    fx.host.pvs.reserve(4096);
    fx.host.adjustments.reserve(256); // the recording host's own lists, not the search
    allocations = 0;
    countAllocations = true;
    fx.host.maxPasses = 6;
    fx.state->think(&fx.host, fx.board.get(), fx.evaluator.get(), fx.hash.get(), fx.bestMove,
                    fx.score);
    countAllocations = false;
    EXPECT_FALSE(fx.host.pvs.empty());
    EXPECT_EQ(allocations.load(), 0);
}

} // namespace
} // namespace vardle
