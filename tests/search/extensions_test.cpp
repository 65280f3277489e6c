// The extension of a node for the move that led to it, rule by rule, at the plies where each
// rule applies and where it does not.
#include "search/extensions.h"
#include "search/search_state.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

#include <sstream>
#include <string>

namespace vardle {
namespace {

// The extension at the node reached by the moves (coordinate text, "null" for a null move).
int extensionAfter(const char* fen, const char* moves) {
    auto board = testing::boardFromFEN(fen);
    std::istringstream in(moves);
    for (std::string text; in >> text;) {
        Move m = text == "null" ? NullMove : testing::findMove(*board, text);
        EXPECT_FALSE(m == NoMove) << text;
        if (m == NoMove) return -1;
        board->makeMove(m);
    }
    // The tree search counts the evasions before it asks.
    if (board->inCheck()) board->prepareMoves(false);
    CSearchState state;
    state.board = board.get();
    return state.computeExtension();
}

// One evasion that wins, keeps or loses material; then the checker cannot be won; then the king
// cannot move either.
TEST(Extensions, CheckClassCodesAndTheirDepths) {
    struct Case {
        CheckShape shape;
        int code;
        int depth;
    };
    const Case cases[] = {
        {{1, 1, 0, 1, false, false}, 13, 128}, {{1, 0, 1, 1, false, false}, 7, 128},
        {{1, 0, 0, 1, false, false}, 15, 0},   {{1, 1, 0, 1, false, true}, 45, 192},
        {{1, 0, 1, 1, false, true}, 39, 144},  {{1, 0, 0, 1, false, true}, 47, 0},
        {{1, 1, 0, 0, false, true}, 109, 192}, {{1, 0, 1, 0, false, true}, 103, 160},
        {{1, 0, 0, 0, false, true}, 111, 256}, {{5, 2, 3, 2, true, false}, 16, 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkClass(c.shape), c.code);
        EXPECT_EQ(CheckEvasionExtension[c.code], c.depth) << c.code;
    }
}

TEST(Extensions, RulesAndThePliesTheyNeed) {
    struct Case {
        const char* name;
        const char* fen;
        const char* moves;
        int depth;
    };
    const Case cases[] = {
        {"kings and pawns 4 v 2", "8/5k2/5pp1/8/8/5PPP/Pr6/1K6 w - - 0 1", "b1b2", 256},
        {"kings and pawns 5 v 2", "8/5k2/5pp1/8/8/4PPPP/Pr6/1K6 w - - 0 1", "b1b2", 0},
        // The only evasion is a king step, against a rook that cannot be won: 1 + 2 + 4 + 32.
        {"check with one reply", "6k1/5pp1/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 144},
        {"queen at the king", "7k/1b1q4/8/8/8/8/P4P1P/6K1 b - - 0 1", "h8g8 a2a3 d7h3", 56},
        {"queen at the king, ply 2", "6k1/1b1q4/8/8/8/8/P4P1P/6K1 w - - 0 1", "a2a3 d7h3", 0},
        {"pinned knight", "5b1k/8/8/8/8/2N5/8/4K3 b - - 0 1", "f8b4", 80},
        {"pinned rook", "5b1k/8/8/8/8/2R5/8/4K3 b - - 0 1", "f8b4", 128},
        {"pawn to the seventh", "7k/8/8/8/8/p7/8/7K b - - 0 1", "a3a2", 128},
        {"promotion threat", "k7/8/8/7K/8/8/6pB/r2N4 w - - 0 1", "d1e3 a8b7", 96},
        // A null move is no move: the promotion rule does not read a king move a1-a1 into it.
        {"promotion threat after a null move", "k7/8/8/7K/8/8/6pB/r2N4 w - - 0 1", "d1e3 null", 0},
        {"even recapture", "6k1/8/5n2/3n4/8/2N5/8/6K1 w - - 0 1", "c3d5 f6d5", 192},
        {"recapture at ply 1", "6k1/8/5n2/3N4/8/8/8/6K1 b - - 0 1", "f6d5", 0},
        {"retreat", "6k1/8/5n2/8/4P3/8/8/6K1 w - - 0 1", "e4e5 f6e8", 32},
        {"retreat at ply 1", "6k1/8/5n2/4P3/8/8/8/6K1 b - - 0 1", "f6e8", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(extensionAfter(c.fen, c.moves), c.depth) << c.name;
}

} // namespace
} // namespace vardle
