// Exact leaf counts of the perft suite through the real generator, make and unmake, and the
// consistency check of every incremental structure throughout a shallow tree.
#include "board/consistency.h"
#include "movegen/perft.h"
#include "support/board_fixture.h"

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vardle {
namespace {

using testing::boardFromFEN;

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    uint64_t leaves;
};

constexpr const char* StartPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

// Each count of the suite up to this many leaves; the deeper ones are a benchmark (vardle perft
// --epd tests/suites/perft.epd). The checked build verifies every make and unmake and takes a
// smaller share.
constexpr uint64_t Budget = CheckedBuild ? 20000 : 2000000;

TEST(Perft, SuiteCountsWithinTheBudget) {
    std::ifstream in(VARDLE_SOURCE_DIR "/tests/suites/perft.epd");
    ASSERT_TRUE(in);
    int records = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        PerftRecord record;
        ASSERT_TRUE(parsePerftRecord(line, record)) << line;
        ++records;
        auto board = boardFromFEN(record.fen.c_str());
        for (const auto& [depth, leaves] : record.counts) {
            if (leaves > Budget) continue;
            EXPECT_EQ(perft(*board, depth), leaves) << record.fen << " depth " << depth;
        }
        EXPECT_EQ(board->ply, 0) << record.fen;
    }
    EXPECT_EQ(records, 21);
}

TEST(Perft, SuiteRecordForm) {
    struct Case {
        const char* line;
        const char* fen; // null when the record is refused
        std::vector<std::pair<int, uint64_t>> counts;
    };
    const char* bare = "8/8/8/8/8/8/8/K6k w - -";
    const Case cases[] = {
        {"8/8/8/8/8/8/8/K6k w - - 0 1 ;D1 3 ;D2 9",
         "8/8/8/8/8/8/8/K6k w - - 0 1",
         {{1, 3}, {2, 9}}},
        {"8/8/8/8/8/8/8/K6k w - -  ;D3 12345678901;", bare, {{3, 12345678901ull}}},
        {"8/8/8/8/8/8/8/K6k w - -", nullptr, {}},        // no count
        {"8/8/8/8/8/8/8/K6k w - - ;D1", nullptr, {}},    // no leaves
        {"8/8/8/8/8/8/8/K6k w - - ;X1 3", nullptr, {}},  // not a depth
        {"8/8/8/8/8/8/8/K6k w - - ;D1 -3", nullptr, {}}, // not a count
        {" ;D1 3", nullptr, {}},                         // no position
    };
    for (const Case& c : cases) {
        PerftRecord record;
        EXPECT_EQ(parsePerftRecord(c.line, record), c.fen != nullptr) << c.line;
        if (c.fen) {
            EXPECT_EQ(record.fen, c.fen) << c.line;
            EXPECT_EQ(record.counts, c.counts) << c.line;
        }
    }
}

// Shallow trees where every make and unmake is followed by a full recomputation (the same
// positions reach their published counts deeper in the table above).
TEST(Perft, EveryMakeAndUnmakeKeepsTheBoardConsistent) {
    const PerftCase shallow[] = {
        {"start", StartPosition, 3, 8902},
        {"kiwipete", Kiwipete, 3, 97862},
        {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"discovered promotion", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3,
         62379},
        {"ep along the rank", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, 10138},
        {"ep gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4, 13931},
        {"promote out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4, 19174},
        {"double check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 3, 6559},
    };
    for (const PerftCase& c : shallow) {
        auto board = boardFromFEN(c.fen);
        ASSERT_EQ(checkConsistency(*board), "") << c.name;
        std::string failure;
        uint64_t leaves = perftChecked(*board, c.depth, failure);
        EXPECT_EQ(failure, "") << c.name;
        EXPECT_EQ(leaves, c.leaves) << c.name;
    }
}

TEST(Perft, ConsistencyCheckNoticesCorruption) {
    auto board = boardFromFEN(Kiwipete);
    board->pState->attacks[0x44] ^= 1;
    EXPECT_NE(checkConsistency(*board), "");
    board->pState->attacks[0x44] ^= 1;
    board->pState->fullKey ^= 2;
    EXPECT_NE(checkConsistency(*board), "");
    board->pState->fullKey ^= 2;
    std::swap(board->records[0].square, board->records[1].square);
    EXPECT_NE(checkConsistency(*board), "");
}

} // namespace
} // namespace vardle
