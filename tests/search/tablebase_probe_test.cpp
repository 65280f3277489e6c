// The tablebase probe: when the tree search asks the host, what it sends, and how the answer
// becomes a score.
#include "search/tablebase_probe.h"
#include "support/board_helpers.h"
#include "support/search_fixture.h"

#include <string>

namespace vardle {
namespace {

using testing::SearchFixture;

// Sets the fixture's state up as the search would at a node.
void prepareNode(SearchFixture& fx, int iteration, int maxMen) {
    fx.state->engine = &fx.host;
    fx.state->board = fx.board.get();
    fx.state->iteration = int16_t(iteration);
    fx.host.nMaxTablebasePieces = maxMen;
    fx.host.tablebaseFinds = true;
}

// A node `ply` plies below the root, reached by null moves and then white's move `last`.
void reachNode(SearchFixture& fx, const char* placement, const char* last, int ply) {
    const std::string fen =
        std::string(placement) + ((ply - 1) % 2 == 0 ? " w" : " b") + " - - 0 1";
    ASSERT_TRUE(fx.board->loadFEN(fen.c_str())) << fen;
    for (int i = 1; i < ply; ++i) fx.board->makeMove(NullMove);
    const Move m = testing::findMove(*fx.board, last);
    ASSERT_FALSE(m == NoMove) << fen << " " << last;
    fx.board->makeMove(m);
}

const char* const KRvKR = "4k3/8/8/8/8/8/3r4/3RK3";

TEST(TablebaseProbe, AsksOnlyNearTheRootOrRightAfterTheMaterialChanged) {
    struct Case {
        const char* placement; // white makes `last`; null moves lead up to it
        const char* last;
        int ply;
        int iteration;
        int maxMen;
        bool asked;
    };
    const char* const KR = "4k3/8/8/8/8/8/8/3RK3";
    const char* const KP = "4k3/P7/8/8/8/8/8/4K3";
    const char* const KRNNvKR = "4k3/8/8/8/8/8/3r4/3RK1NN";
    const Case cases[] = {
        // Three men deep in the tree: only right after a capture or a promotion.
        {KRvKR, "d1d2", 10, 8, 5, true},
        {KR, "d1d2", 10, 8, 5, false},
        {KP, "a7a8q", 10, 8, 5, true},
        // Near the root any move will do, from the fourth iteration on.
        {KR, "d1d2", 3, 4, 5, true},
        {KR, "d1d2", 3, 3, 5, false},
        {KRvKR, "d1d2", 10, 3, 5, false},
        // Five men: within six plies, or within the iteration number.
        {KRNNvKR, "d1d2", 5, 4, 5, true},
        {KRNNvKR, "d1d2", 8, 9, 5, true},
        {KRNNvKR, "d1d2", 8, 7, 5, false},
        // More men than the host's tables cover, and no tables at all.
        {KRNNvKR, "d1d2", 1, 10, 4, false},
        {KR, "d1d2", 1, 10, 0, false},
    };
    for (const Case& c : cases) {
        SearchFixture fx;
        reachNode(fx, c.placement, c.last, c.ply);
        prepareNode(fx, c.iteration, c.maxMen);
        int16_t score = 0;
        const std::string label = std::string(c.placement) + " " + c.last + " ply " +
                                  std::to_string(c.ply) + " iteration " +
                                  std::to_string(c.iteration);
        EXPECT_EQ(fx.state->probeTablebase(score), c.asked) << label;
        EXPECT_EQ(fx.host.tablebaseQuestions, c.asked ? 1 : 0) << label;
    }
}

TEST(TablebaseProbe, TheHostsAnswerBecomesAScore) {
    struct Case {
        const char* fen;
        int result;
        int score;
    };
    const char* const KQvK = "4k3/8/8/8/8/8/8/3QK3 w - - 0 1";
    const Case cases[] = {
        // Mate in n: 31999 - 2n, one move longer than the tree's own mate in n.
        {KQvK, 1, 31997},
        {KQvK, 3, 31993},
        // Mated in n: -32000 + 2n, the tree's own score for it; mated in one is not checkmated.
        {KQvK, -1, -31998},
        {KQvK, -3, -31994},
        // A draw leans a point towards the side more than 70 ahead in material.
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 0, 1},
        {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", 0, -1},
        {"4k3/4p3/8/8/8/8/8/4K3 w - - 0 1", 0, -1},
        {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", 0, 1},
        {"4k3/pppp4/8/8/8/8/8/2B1K3 w - - 0 1", 0, 0}, // 60 behind
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0},
    };
    for (const Case& c : cases) {
        SearchFixture fx;
        ASSERT_TRUE(fx.board->loadFEN(c.fen)) << c.fen;
        prepareNode(fx, 10, 32);
        fx.host.tablebaseResult = c.result;
        int16_t score = 0;
        ASSERT_TRUE(queryTablebase(*fx.board, fx.host, score)) << c.fen;
        EXPECT_EQ(score, c.score) << c.fen << " result " << c.result;
    }

    // Answers beyond any tablebase's longest mate are not believed.
    for (int result : {MaxTablebaseMate + 1, -MaxTablebaseMate - 1}) {
        SearchFixture fx;
        ASSERT_TRUE(fx.board->loadFEN(KQvK));
        prepareNode(fx, 10, 32);
        fx.host.tablebaseResult = result;
        int16_t score = 0;
        EXPECT_FALSE(queryTablebase(*fx.board, fx.host, score)) << result;
    }
}

// Mate scores from the probing node are measured from the root.
TEST(TablebaseProbe, MateScoresCountThePliesFromTheRoot) {
    struct Case {
        int result;
        int ply;
        int score;
    };
    // Black is to move at the node; a drawn score is no mate score and stays as it is.
    const Case cases[] = {{3, 6, 31999 - 12}, {-3, 5, -31994 + 5}, {0, 6, -1}};
    for (const Case& c : cases) {
        SearchFixture fx;
        reachNode(fx, KRvKR, "d1d2", c.ply);
        prepareNode(fx, 10, 3);
        fx.host.tablebaseResult = c.result;
        int16_t score = 0;
        ASSERT_TRUE(fx.state->probeTablebase(score));
        EXPECT_EQ(score, c.score) << c.result << " at ply " << c.ply;
    }
}

TEST(TablebaseProbe, SendsThePieceListsInTheHostsNumbering) {
    SearchFixture fx;
    // Black has just played d7d5.
    ASSERT_TRUE(fx.board->loadFEN("1n2k3/8/8/3pP3/8/8/P7/RNBQK2R w - d6 0 1"));
    prepareNode(fx, 10, 32);
    fx.host.tablebaseResult = 7;
    int16_t score = 0;
    ASSERT_TRUE(queryTablebase(*fx.board, fx.host, score));
    const testing::TablebaseRequest& r = fx.host.lastTablebaseRequest;
    // Pawns, knights, bishops, rooks, queens; white then black.
    EXPECT_EQ(r.counts, (std::array<int, 10>{2, 1, 1, 2, 1, 1, 1, 0, 0, 0}));
    auto entries = [](const std::array<int, 24>& squares, int first, int count) {
        std::vector<int> list(squares.begin() + first, squares.begin() + first + count);
        std::sort(list.begin(), list.end());
        return list;
    };
    // a1 = 0, h1 = 7, a8 = 56: the king first, then the type t from entry 4t.
    EXPECT_EQ(r.whiteSquares[0], 4);                                     // e1
    EXPECT_EQ(entries(r.whiteSquares, 4, 2), (std::vector<int>{8, 36})); // a2, e5
    EXPECT_EQ(r.whiteSquares[8], 1);                                     // b1
    EXPECT_EQ(r.whiteSquares[12], 2);                                    // c1
    EXPECT_EQ(entries(r.whiteSquares, 16, 2), (std::vector<int>{0, 7})); // a1, h1
    EXPECT_EQ(r.whiteSquares[20], 3);                                    // d1
    EXPECT_EQ(r.blackSquares[0], 60);                                    // e8
    EXPECT_EQ(r.blackSquares[4], 35);                                    // d5
    EXPECT_EQ(r.blackSquares[8], 57);                                    // b8
    EXPECT_EQ(r.sideToMove, 0);
    EXPECT_EQ(r.epSquare, 43); // d6
    EXPECT_EQ(r.resultOnEntry, 0);

    struct Case {
        const char* fen;
        int side;
        int ep;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 1, 20},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", 1, 0}, // no en passant: square 0
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(fx.board->loadFEN(c.fen)) << c.fen;
        fx.host.lastTablebaseRequest.resultOnEntry = -1;
        ASSERT_TRUE(queryTablebase(*fx.board, fx.host, score)) << c.fen;
        EXPECT_EQ(fx.host.lastTablebaseRequest.sideToMove, c.side) << c.fen;
        EXPECT_EQ(fx.host.lastTablebaseRequest.epSquare, c.ep) << c.fen;
    }

    // Five men of one type and side do not fit the lists: the host is not asked.
    ASSERT_TRUE(fx.board->loadFEN("4k3/8/8/8/8/8/PPPPP3/4K3 w - - 0 1"));
    const int asked = fx.host.tablebaseQuestions;
    EXPECT_FALSE(queryTablebase(*fx.board, fx.host, score));
    EXPECT_EQ(fx.host.tablebaseQuestions, asked);
}

// The search with a host whose tables cover the position: the answer ends the node from the
// fourth iteration on; a host that finds nothing leaves the tree as it was.
TEST(TablebaseProbe, TheSearchTakesTheHostsAnswerAndOnlyThat) {
    const char* const fen = "8/8/8/4k3/8/8/8/R3K3 w - - 0 1";
    SearchFixture plain;
    plain.setPosition(fen);
    plain.searchPasses(7);

    SearchFixture findingNothing;
    findingNothing.setPosition(fen);
    findingNothing.host.nMaxTablebasePieces = 5;
    findingNothing.searchPasses(7);
    EXPECT_GT(findingNothing.host.tablebaseQuestions, 0);
    EXPECT_EQ(findingNothing.board->nNodes, plain.board->nNodes);
    EXPECT_EQ(findingNothing.host.lastExact()->line(), plain.host.lastExact()->line());

    // Every reply leaves black mated in 9: white mates with its tenth move (32000 - 19), and
    // iteration 18 ends the search as the mate then lies within its depth.
    SearchFixture told;
    told.setPosition(fen);
    told.host.nMaxTablebasePieces = 3;
    told.host.tablebaseFinds = true;
    told.host.tablebaseResult = -9;
    told.searchPasses(60);
    EXPECT_EQ(told.score, 32000 - 19);
    EXPECT_EQ(told.host.passes, 17);
}

} // namespace
} // namespace vardle
