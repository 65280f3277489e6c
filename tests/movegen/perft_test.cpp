// Exact leaf counts through the real generator, make and unmake, and the consistency check of
// every incremental structure throughout a shallow tree.
#include "board/consistency.h"
#include "movegen/perft.h"
#include "support/board_fixture.h"

#include <cstring>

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

const PerftCase PerftCases[] = {
    {"start", StartPosition, 5, 4865609},
    {"kiwipete", Kiwipete, 4, 4085603},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"promotions mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4,
     422333},
    {"discovered promotion", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4,
     3894594},
    // En passant that would expose the king along the rank, and one that gives check.
    {"ep along the rank", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
    {"ep gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
    {"ep discovered", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
    // Castling: giving check, long side, rights lost, through attacked squares.
    {"short castle checks", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
    {"long castle checks", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
    {"castling rights", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"castling prevented", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
    // Promotions out of and into check, underpromotion, stalemate, double check.
    {"promote out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
    {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
    {"promote to check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
    {"underpromote to check", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"stalemate and mate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
    {"double check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};

TEST(Perft, MatchesKnownCounts) {
    for (const PerftCase& c : PerftCases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(perft(*board, c.depth), c.leaves) << c.name;
        EXPECT_EQ(board->ply, 0) << c.name;
    }
}

// Shallow trees where every make and unmake is followed by a full recomputation (the same
// positions reach their published counts deeper in the table above).
TEST(Perft, EveryMakeAndUnmakeKeepsTheBoardConsistent) {
    const PerftCase shallow[] = {
        {"start", StartPosition, 3, 8902},
        {"kiwipete", Kiwipete, 3, 97862},
        {"promotions", PerftCases[3].fen, 3, 9467},
        {"discovered promotion", PerftCases[5].fen, 3, 62379},
        {"ep along the rank", PerftCases[7].fen, 4, 10138},
        {"ep gives check", PerftCases[8].fen, 4, 13931},
        {"promote out of check", PerftCases[14].fen, 4, 19174},
        {"double check", PerftCases[20].fen, 3, 6559},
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
