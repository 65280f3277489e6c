// The hosts' own rules of chess against the engine's generator: at every node of shallow perft
// trees and of random games from varied positions, both must give the same legal moves and
// agree on check. Either side being wrong shows as a difference.
#include "board/consistency.h"
#include "board/text.h"
#include "chess_position.h"
#include "movegen/perft.h"
#include "support/board_fixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vardle {
namespace {

using host::ChessPosition;

// The checked build verifies every make and unmake, so it walks a tenth of the positions.
constexpr int Share = CheckedBuild ? 10 : 1;
// Trees are walked to the deepest count of the suite within this many leaves.
constexpr uint64_t TreeLeaves = 4000 / Share;
constexpr int GamesPerPosition = 60 / Share;
// The board holds 60 moves on top of the loaded position, and listing the moves of a position
// makes one more.
constexpr int MaxGamePlies = 59;

// The moves of a that b lacks (both sorted); duplicates count.
std::vector<std::string> missing(const std::vector<std::string>& a,
                                 const std::vector<std::string>& b) {
    std::vector<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

struct CrossCheck {
    CVBoard board;
    ChessPosition position;
    int positions = 0;
    int mismatches = 0;

    // The moves the search would try: the generator's (evasions when in check), each kept when
    // the mover's king cannot be taken after it.
    std::vector<Move> engineMoves() {
        std::vector<Move> moves;
        board.prepareMoves(false);
        for (Move m = board.nextMove(); !(m == NoMove); m = board.nextMove()) {
            board.makeMove(m);
            if (!board.canCaptureKing()) moves.push_back(m);
            board.unmakeMove();
        }
        return moves;
    }

    // Compares the current position; the engine's moves in the order the host lists them.
    std::vector<Move> compare() {
        ++positions;
        std::vector<Move> moves = engineMoves();
        std::vector<std::string> engine;
        for (Move m : moves) engine.push_back(coordinateText(m));
        std::vector<std::string> hostMoves = position.legalMoves();
        std::vector<std::string> sortedEngine = engine;
        std::sort(sortedEngine.begin(), sortedEngine.end());
        std::sort(hostMoves.begin(), hostMoves.end());
        if (sortedEngine != hostMoves || board.inCheck() != position.inCheck()) {
            // A few are enough to see what is wrong.
            if (++mismatches <= 5)
                ADD_FAILURE() << position.fen() << "\n  engine only: "
                              << ::testing::PrintToString(missing(sortedEngine, hostMoves))
                              << "\n  host only: "
                              << ::testing::PrintToString(missing(hostMoves, sortedEngine))
                              << "\n  in check: engine " << board.inCheck() << ", host "
                              << position.inCheck();
        }
        // In sorted order, so that a random pick is the same move on both boards.
        std::vector<Move> ordered;
        for (const std::string& text : hostMoves) {
            auto at = std::find(engine.begin(), engine.end(), text);
            if (at != engine.end()) ordered.push_back(moves[size_t(at - engine.begin())]);
        }
        return ordered;
    }

    void play(Move m) {
        EXPECT_TRUE(position.play(coordinateText(m))) << coordinateText(m);
        board.makeMove(m);
    }

    void tree(int depth) {
        std::vector<Move> moves = compare();
        if (depth == 0) return;
        for (Move m : moves) {
            const ChessPosition before = position;
            play(m);
            tree(depth - 1);
            board.unmakeMove();
            position = before;
        }
    }

    void game(std::mt19937& random) {
        const ChessPosition start = position;
        int plies = 0;
        for (; plies < MaxGamePlies; ++plies) {
            std::vector<Move> moves = compare();
            if (moves.empty()) break;
            play(moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(random)]);
        }
        if (plies == MaxGamePlies) compare();
        while (board.ply > 0) board.unmakeMove();
        position = start;
    }
};

TEST(RulesCrossCheck, HostRulesAndEngineGeneratorAgreeEverywhere) {
    std::ifstream suite(VARDLE_SOURCE_DIR "/tests/suites/perft.epd");
    ASSERT_TRUE(suite);
    CrossCheck check;
    std::mt19937 random(20240611);
    for (std::string line; std::getline(suite, line);) {
        if (line.empty() || line[0] == '#') continue;
        PerftRecord record;
        ASSERT_TRUE(parsePerftRecord(line, record)) << line;
        ASSERT_TRUE(check.board.loadFEN(record.fen.c_str())) << record.fen;
        ASSERT_TRUE(check.position.setFEN(record.fen)) << record.fen;
        int depth = 0;
        for (const auto& [d, leaves] : record.counts)
            if (leaves <= TreeLeaves) depth = std::max(depth, d);
        check.tree(depth);
        for (int g = 0; g < GamesPerPosition; ++g) check.game(random);
    }
    EXPECT_EQ(check.mismatches, 0);
    if (!CheckedBuild) {
        EXPECT_GE(check.positions, 100000);
    }
    std::printf("compared %d positions\n", check.positions);
}

} // namespace
} // namespace vardle
