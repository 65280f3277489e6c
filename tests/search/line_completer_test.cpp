// Completing a reported line from the search hash: the stored move of each next position, while
// it is legal, no position repeats and the line is shorter than the iteration.
#include "game/host_board.h"
#include "search/line_completer.h"
#include "search/search_hash.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vardle {
namespace {

using testing::boardFromFEN;
using testing::findMove;
using testing::moveText;

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class LineCompleter : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(hash.resize(4096)); }

    // Stores, for the position after each prefix of `moves` from `fen`, the next move; a move
    // written "side:move" is taken from the position after `side` instead (any prefix named by
    // its moves), so that it is stored where it is not legal.
    void storeLine(const char* fen, const std::string& moves) {
        auto board = boardFromFEN(fen);
        for (const std::string& text : words(moves)) {
            Move m = NoMove;
            const size_t colon = text.find(':');
            if (colon == std::string::npos) {
                m = findMove(*board, text);
            } else {
                auto other = boardFromFEN(fen);
                for (const std::string& step : words(text.substr(0, colon)))
                    other->makeMove(findMove(*other, step));
                m = findMove(*other, text.substr(colon + 1));
            }
            ASSERT_FALSE(m == NoMove) << text;
            Hashentry entry = EmptyHashentry;
            entry.setKey(board->pState->fullKey);
            entry.move = m;
            entry.flags = Hashentry::Exact;
            entry.depth = 1;
            hash.store(entry);
            if (colon != std::string::npos) return;
            board->makeMove(m);
        }
    }

    // The completed line of `pv` (moves legal in order from fen, or not) as text.
    std::string complete(const char* fen, const std::string& pv, int plies) {
        CHostBoard root;
        root.readFEN(fen);
        auto board = boardFromFEN(fen);
        const HashKey rootKey = board->pState->fullKey;
        std::vector<Move> line;
        bool legal = true;
        for (const std::string& text : words(pv)) {
            Move m = legal ? findMove(*board, text) : NoMove;
            legal = legal && !(m == NoMove);
            // An illegal move: the one before, again.
            line.push_back(legal ? m : line.back());
            if (legal) board->makeMove(m);
        }
        line.push_back(NoMove);
        completer.setRoot(root.squares, root.sideToMove, root.castleRights, root.epSquare, &rootKey,
                          1);
        std::string text;
        for (const Move* m = completer.complete(line.data(), int(line.size()), plies, hash);
             !m->isEmpty(); ++m) {
            // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on " " + std::string.
            if (!text.empty()) text += ' ';
            text += moveText(*m);
        }
        return text;
    }

    CSearchHash hash;
    CLineCompleter completer;
};

TEST_F(LineCompleter, ContinuesFromTheHashWhileLegalUnrepeatedAndWithinTheIteration) {
    struct Case {
        const char* stored;
        const char* pv;
        int plies;
        const char* expected;
    } cases[] = {
        // Until the hash holds nothing more, or the iteration's depth.
        {"g1f3 d7d5 d2d4 g8f6 c1f4", "g1f3", 10, "g1f3 d7d5 d2d4 g8f6 c1f4"},
        {"g1f3 d7d5 d2d4 g8f6 c1f4", "g1f3", 3, "g1f3 d7d5 d2d4"},
        {"g1f3 d7d5 d2d4 g8f6 c1f4", "g1f3 d7d5 d2d4 g8f6", 2, "g1f3 d7d5 d2d4 g8f6"},
        // Back at the root, a game position: the move that returns there is left out.
        {"g1f3 g8f6 f3g1 f6g8 e2e4", "g1f3", 10, "g1f3 g8f6 f3g1"},
        // Back at a position of the line itself (whose stored move b1c3 would go round again).
        {"g1f3 g8f6 b1c3 b8c6 c3b1 c6b8", "g1f3", 10, "g1f3 g8f6 b1c3 b8c6 c3b1"},
        // A stored move of another position (black's d7d5 with white to move) ends the line.
        {"e2e4 e7e5 e2e4:d7d5", "e2e4", 10, "e2e4 e7e5"},
        // A line with a move that is not legal where it stands comes back as it was.
        {"e2e4 e7e5 g1f3", "e2e4 e2e3", 10, "e2e4 e2e4"},
    };
    const char* const start = CHostBoard::StartFEN;
    for (const Case& c : cases) {
        hash.clear();
        storeLine(start, c.stored);
        EXPECT_EQ(complete(start, c.pv, c.plies), c.expected) << c.stored << " / " << c.pv;
    }
}

} // namespace
} // namespace vardle
