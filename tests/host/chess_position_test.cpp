// The host's own rules of chess: legal moves proven by perft through the public interface, FEN
// reading and writing, and standard algebraic notation both ways.
#include "chess_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vardle::host {
namespace {

constexpr const char* Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

uint64_t perft(const ChessPosition& position, int depth) {
    std::vector<std::string> moves = position.legalMoves();
    if (depth == 1) return moves.size();
    uint64_t nodes = 0;
    for (const std::string& move : moves) {
        ChessPosition next = position;
        EXPECT_TRUE(next.play(move)) << move;
        nodes += perft(next, depth - 1);
    }
    return nodes;
}

TEST(ChessPositionPerft, CountsMatchTheKnownFigures) {
    struct Case {
        const char* fen;
        int depth;
        uint64_t nodes;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902},
        {Kiwipete, 3, 97862},                                // castling, pins, en passant
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238}, // en passant pinned along a rank
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467}, // promotions
        {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 1, 6}, // en passant would expose the king: not legal
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 1, 9}, // en passant removes the checking pawn
    };
    for (const Case& c : cases) {
        ChessPosition position;
        ASSERT_TRUE(position.setFEN(c.fen)) << c.fen;
        EXPECT_EQ(perft(position, c.depth), c.nodes) << c.fen;
    }
}

TEST(ChessPositionMoves, CastlingNeedsASafePathAndTheRights) {
    struct Case {
        const char* fen;
        bool kingSide;
        bool queenSide;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", false, true},
        {"r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1", false, false}, // in check
        {"r3k2r/8/8/8/5r2/8/8/R3K2R w KQkq - 0 1", false, true},  // f1 attacked
        {"r3k2r/8/8/8/2r5/8/8/R3K2R w KQkq - 0 1", true, false},  // c1 attacked
        {"r3k2r/8/8/8/1r6/8/8/R3K2R w KQkq - 0 1", true, true},   // only b1 attacked: allowed
        {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", false, false}, // pieces in the way
    };
    for (const Case& c : cases) {
        ChessPosition position;
        ASSERT_TRUE(position.setFEN(c.fen)) << c.fen;
        std::vector<std::string> moves = position.legalMoves();
        auto has = [&](const char* m) {
            return std::find(moves.begin(), moves.end(), m) != moves.end();
        };
        EXPECT_EQ(has("e1g1"), c.kingSide) << c.fen;
        EXPECT_EQ(has("e1c1"), c.queenSide) << c.fen;
    }
}

TEST(ChessPositionMoves, PlayUpdatesRightsEnPassantAndClocks) {
    ChessPosition position;
    for (const char* move : {"e2e4", "d7d5", "e4d5", "c7c5"})
        ASSERT_TRUE(position.play(move)) << move;
    EXPECT_EQ(position.fen(), "rnbqkbnr/pp2pppp/8/2pP4/8/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 3");
    ASSERT_TRUE(position.play("d5c6")); // en passant removes the c5 pawn
    EXPECT_EQ(position.fen(), "rnbqkbnr/pp2pppp/2P5/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3");

    ASSERT_TRUE(position.setFEN("r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 5 20"));
    ASSERT_TRUE(position.play("e1g1"));
    EXPECT_EQ(position.fen(), "r3k2r/1P6/8/8/8/8/8/R4RK1 b kq - 6 20");
    ASSERT_TRUE(position.play("a8a1")); // the rook leaving a8 takes away black's queen side
    EXPECT_EQ(position.fen(), "4k2r/1P6/8/8/8/8/8/r4RK1 w k - 0 21");
    ASSERT_TRUE(position.play("b7b8N")); // either case of promotion letter
    EXPECT_EQ(position.fen(), "1N2k2r/8/8/8/8/8/8/r4RK1 b k - 0 21");
}

TEST(ChessPositionMoves, RejectedMovesLeaveThePositionAlone) {
    ChessPosition position;
    ASSERT_TRUE(position.setFEN("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1"));
    const std::string before = position.fen();
    for (const char* move : {"", "e2", "e2e4", "b7b8", "b7b8k", "b7b8x", "b7a8q", "e1e3", "i1i2",
                             "e1e2e3", "e1g1", "0000", "E1E2"}) {
        EXPECT_FALSE(position.play(move)) << move;
        EXPECT_EQ(position.fen(), before) << move;
    }
    EXPECT_TRUE(position.play("b7b8q"));
    EXPECT_TRUE(position.inCheck());
}

TEST(ChessPositionFEN, ReadsWritesAndNormalises) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {Kiwipete, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
        // Rights without their rook, and an en-passant square with no pawn behind it, are dropped.
        {"4k2r/8/8/8/8/8/8/4K3 w KQkq e6 3 40", "4k2r/8/8/8/8/8/8/4K3 w k - 3 40"},
        {"  4k3/8/8/8/3pP3/8/8/4K3   b  -  e3 ", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
    };
    for (const Case& c : cases) {
        ChessPosition position;
        ASSERT_TRUE(position.setFEN(c.in)) << c.in;
        EXPECT_EQ(position.fen(), c.out) << c.in;
    }
}

TEST(ChessPositionFEN, MalformedOrIllegalTextIsRefused) {
    const char* bad[] = {
        "",
        "garbage",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",              // no side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",     // bad side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",              // seven ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -",   // nine ranks
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",    // nine files
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",      // seven files
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",     // digit 9
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKXNR w KQkq -",     // unknown letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq -",     // unknown right
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9",    // bad square
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", // bad clock
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 7",
        "8/8/8/8/8/8/8/4K3 w - -",     // no black king
        "4k3/8/8/8/8/8/8/3KK3 w - -",  // two white kings
        "4k3/8/8/8/8/8/8/P3K3 w - -",  // pawn on the first rank
        "4k3/8/8/8/8/8/4R3/4K3 w - -", // the side not to move is in check
        "8/8/8/8/8/8/3kK3/8 b - -",    // kings side by side
    };
    ChessPosition position;
    ASSERT_TRUE(position.setFEN(Kiwipete));
    const std::string before = position.fen();
    for (const char* fen : bad) {
        EXPECT_FALSE(position.setFEN(fen)) << fen;
        EXPECT_EQ(position.fen(), before) << fen;
    }
    // A NUL inside a line from a GUI takes up a file but is no piece.
    EXPECT_FALSE(position.setFEN(std::string("4k3/8/8/8/8/8/8/3\0K3 w - -", 26)));
    EXPECT_EQ(position.fen(), before);
}

TEST(ChessPositionSAN, ReadsTheForms) {
    struct Case {
        const char* fen;
        const char* san;
        const char* move; // "" when it names no legal move
    };
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    // Knights on b3 and f3, rooks on a1 and a5, pawns that can capture and promote.
    const char* rich = "r3k2r/1P6/8/R2pP3/8/1N3N2/8/R3K3 w Qkq d6 0 1";
    const Case cases[] = {
        {start, "e4", "e2e4"},
        {start, "Nf3", "g1f3"},
        {start, "Nf3!?", "g1f3"},
        {start, "Ng1f3", "g1f3"},
        {start, "e2e4", "e2e4"},
        {start, "e5", ""},
        {start, "Nd2", ""}, // blocked
        {start, "Ke2", ""},
        {start, "O-O", ""},
        {start, "nf3", ""},
        {start, "", ""},
        {start, "+", ""},
        {start, "x", ""},
        {start, "Nxx3", ""},
        {start, "Nf3=Q", ""},
        {rich, "exd6", "e5d6"}, // en passant
        {rich, "exd6e.p.", "e5d6"},
        {rich, "xd6", ""},
        {rich, "d6", ""}, // a pawn changes file only by capturing
        {rich, "e6", "e5e6"},
        {rich, "b8=Q", "b7b8q"},
        {rich, "b8Q", "b7b8q"},
        {rich, "b8=N+", "b7b8n"},
        {rich, "bxa8=Q+", "b7a8q"},
        {rich, "b8", ""}, // a promotion must name its piece
        {rich, "b8=K", ""},
        {rich, "Nd2", ""}, // ambiguous
        {rich, "Nbd2", "b3d2"},
        {rich, "Nfd2", "f3d2"},
        {rich, "Ra4", ""}, // ambiguous
        {rich, "R5a4", "a5a4"},
        {rich, "R1a3", "a1a3"},
        {rich, "Ra1a3", "a1a3"},
        {rich, "Rxd5", "a5d5"},
        {rich, "Rd5", "a5d5"}, // the capture mark may be left out
        {rich, "O-O-O", "e1c1"},
        {rich, "0-0-0", "e1c1"},
        {rich, "O-O", ""}, // no right
        {rich, "Kc1", ""}, // castling is written O-O-O
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "0-0", "e1g1"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "o-o", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "O-O-O", "e8c8"},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "O-O", "e8g8"},
        // Queens on a1, a3 and c1 can all reach b2: only file and rank together name one.
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Qa1b2", "a1b2"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Qab2", ""},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Q1b2", ""},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Qcb2", "c1b2"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Q3b2", "a3b2"},
    };
    for (const Case& c : cases) {
        ChessPosition position;
        ASSERT_TRUE(position.setFEN(c.fen)) << c.fen;
        EXPECT_EQ(position.fromSAN(c.san), c.move) << c.fen << " / " << c.san;
    }
}

TEST(ChessPositionSAN, WritesTheForms) {
    struct Case {
        const char* fen;
        const char* move;
        const char* san;
    };
    const char* rich = "r3k2r/1P6/8/R2pP3/8/1N3N2/8/R3K3 w Qkq d6 0 1";
    const char* queens = "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1";
    const Case cases[] = {
        {rich, "e5d6", "exd6"},
        {rich, "b7a8q", "bxa8=Q+"},
        {rich, "b7b8r", "b8=R+"},
        {rich, "b3d2", "Nbd2"},
        {rich, "a5a4", "R5a4"},
        {rich, "a1a2", "R1a2"},
        {rich, "a5d5", "Rxd5"},
        {rich, "e1c1", "O-O-O"},
        {queens, "a1b2", "Qa1b2"},
        {queens, "a3b2", "Q3b2"},
        {queens, "c1b2", "Qcb2"},
        {rich, "a1b1", "Rb1"},
        {rich, "e1e3", ""},
        {rich, "b7b8", ""},
        {rich, "junk", ""},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "O-O"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8#"},
    };
    for (const Case& c : cases) {
        ChessPosition position;
        ASSERT_TRUE(position.setFEN(c.fen)) << c.fen;
        EXPECT_EQ(position.toSAN(c.move), c.san) << c.fen << " / " << c.move;
    }
}

// Every legal move, written and read back, comes out as itself.
TEST(ChessPositionSAN, RoundTripsEveryLegalMove) {
    for (const char* fen :
         {Kiwipete, "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
          "r3k2r/1P6/8/R2pP3/8/1N3N2/8/R3K3 w Qkq d6 0 1", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1"}) {
        ChessPosition position;
        ASSERT_TRUE(position.setFEN(fen));
        for (const std::string& move : position.legalMoves()) {
            std::string san = position.toSAN(move);
            EXPECT_FALSE(san.empty()) << fen << " / " << move;
            EXPECT_EQ(position.fromSAN(san), move) << fen << " / " << san;
        }
    }
}

// Mangled text of every kind is refused without harm.
TEST(ChessPositionRobustness, GarbageNeverHarms) {
    const std::string seeds[] = {Kiwipete, "exd6e.p.", "bxa8=Q+", "O-O-O", "e7e8q", "Qa1b2#"};
    ChessPosition position;
    ASSERT_TRUE(position.setFEN(Kiwipete));
    uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[next() % 6];
        for (int edits = next() % 4 + 1; edits > 0; --edits) {
            size_t at = text.empty() ? 0 : next() % text.size();
            char c = char(next() % 96 + 32);
            switch (next() % 3) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                if (!text.empty()) text.erase(at, 1);
                break;
            default:
                if (!text.empty()) text[at] = c;
            }
        }
        ChessPosition copy = position;
        if (copy.setFEN(text)) copy.legalMoves(); // a mangled FEN may still be a position
        (void)position.fromSAN(text);
        (void)position.toSAN(text);
        EXPECT_FALSE(copy.fen().empty());
    }
}

} // namespace
} // namespace vardle::host
