// The mate-in-one finder and the check candidates, proven against brute force over every node of
// small trees, and the cases that show each rule.
#include "board/consistency.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace vardle {
namespace {

using testing::boardFromFEN;
using testing::handedOut;
using testing::legalMoves;
using testing::moveText;
using testing::snapshot;
using testing::snapshotDifference;
using testing::sortedTexts;
using testing::sq;

using Texts = std::vector<std::string>;

bool contains(const std::vector<Move>& moves, Move m) {
    return std::find(moves.begin(), moves.end(), m) != moves.end();
}

// Every move the generator hands out here, with the true flags, whatever the check status.
std::vector<Move> pseudoLegalMoves(CVBoard& board) {
    uint8_t inCheck = board.pPly->bInCheck;
    board.pPly->bInCheck = 0;
    std::vector<Move> moves = handedOut(board);
    board.pPly->bInCheck = inCheck;
    return moves;
}

bool hasLegalReply(CVBoard& board) {
    for (Move m : pseudoLegalMoves(board)) {
        if (board.inCheck() && m.isCastling()) continue;
        board.makeMove(m);
        bool legal = !board.canCaptureKing();
        board.unmakeMove();
        if (legal) return true;
    }
    return false;
}

// The move is legal here and leaves the opponent checkmated.
bool mates(CVBoard& board, Move m) {
    if (!contains(legalMoves(board), m)) return false;
    board.makeMove(m);
    bool mate = board.inCheck() && !hasLegalReply(board);
    board.unmakeMove();
    return mate;
}

std::vector<Move> matingMoves(CVBoard& board) {
    std::vector<Move> found;
    for (Move m : legalMoves(board)) {
        board.makeMove(m);
        if (board.inCheck() && !hasLegalReply(board)) found.push_back(m);
        board.unmakeMove();
    }
    return found;
}

std::vector<Move> candidateList(const CVBoard& board) {
    const PlyRecord& r = *board.pPly;
    return {r.candidates, r.candidates + r.nCandidates};
}

struct Tally {
    uint64_t nodes = 0;
    uint64_t mates = 0;  // nodes with a mate in one (brute force)
    uint64_t found = 0;  // of those, found by the finder
    uint64_t claims = 0; // true answers of the finder
    uint64_t candidates = 0;
    uint64_t pieceChecks = 0;
};

// Walks every node of the legal tree and holds the finder and the check generator to the board
// and to brute force at each of them.
class CFinderHarness {
  public:
    CFinderHarness(CVBoard& b, Tally& t) : board(b), tally(t) {}

    void visit(int depth) {
        examine();
        if (depth == 0 || ::testing::Test::HasFatalFailure()) return;
        for (Move m : legalMoves(board)) {
            line.push_back(moveText(m));
            board.makeMove(m);
            visit(depth - 1);
            board.unmakeMove();
            line.pop_back();
        }
    }

  private:
    std::string where() const {
        std::string text = "after";
        for (const std::string& m : line) text += " " + m;
        return text;
    }

    // A list that make may be given: every move is one the generator makes here, with the same
    // flags; every one that is legal gives check.
    void expectPlayableChecks(const std::vector<Move>& moves, const std::vector<Move>& pseudo,
                              const char* what) {
        for (Move m : moves) {
            ASSERT_TRUE(contains(pseudo, m))
                << what << " " << testing::diagnosticText(m) << " " << where();
            ASSERT_EQ(std::count(moves.begin(), moves.end(), m), 1) << what << " " << where();
            board.makeMove(m);
            bool legal = !board.canCaptureKing();
            bool check = board.inCheck();
            board.unmakeMove();
            EXPECT_TRUE(!legal || check) << what << " " << moveText(m) << " " << where();
        }
    }

    void expectUnchanged(const testing::BoardSnapshot& before, const char* what) {
        ASSERT_EQ(snapshotDifference(before, snapshot(board)), "") << what << " " << where();
        ASSERT_EQ(checkConsistency(board), "") << what << " " << where();
    }

    void examine() {
        ++tally.nodes;
        const std::vector<Move> pseudo = pseudoLegalMoves(board);
        const testing::BoardSnapshot before = snapshot(board);

        const bool claimed = board.mateInOne(board.side);
        expectUnchanged(before, "mateInOne");
        if (board.inCheck()) {
            EXPECT_FALSE(claimed) << where();
            EXPECT_EQ(board.pPly->nCandidates, 0) << where();
        } else {
            const std::vector<Move> candidates = candidateList(board);
            ASSERT_LE(candidates.size(), size_t(MaxCandidates));
            tally.candidates += candidates.size();
            expectPlayableChecks(candidates, pseudo, "candidate");
            const bool mateExists = !matingMoves(board).empty();
            if (claimed) {
                ++tally.claims;
                EXPECT_TRUE(mates(board, board.mateMove))
                    << "false mate " << moveText(board.mateMove) << " " << where();
            }
            tally.mates += mateExists;
            tally.found += mateExists && claimed;
        }

        const std::vector<Move> legal = legalMoves(board);
        const Colour us = board.side;
        for (const PieceRecord* r = board.listHead[us]; r; r = r->next) {
            const PieceCode type = typeOf(r->piece);
            if (type != Bishop && type != Knight && type != Rook && type != Queen) continue;
            const Square s = r->square;
            board.generatePieceChecks(s, false);
            const std::vector<Move> all = candidateList(board);
            board.generatePieceChecks(s, true);
            const std::vector<Move> filtered = candidateList(board);
            expectUnchanged(before, "generatePieceChecks");
            tally.pieceChecks += all.size();
            expectPlayableChecks(all, pseudo, "piece check");
            for (Move m : all) EXPECT_EQ(m.from, s) << where();

            // Every direct check of the piece is there, unless the list is full.
            for (Move m : legal) {
                if (m.from != s || all.size() == size_t(MaxCandidates)) continue;
                board.makeMove(m);
                const uint16_t bit = CVBoard::recordBit(board.indexMap[m.to]);
                const bool direct = board.attacks[us][board.kingSquare[us ^ 1]] & bit;
                board.unmakeMove();
                if (direct) {
                    EXPECT_TRUE(contains(all, m)) << moveText(m) << " " << where();
                }
            }
            // The filter drops exactly the checks that lose material by exchange.
            size_t kept = 0;
            for (Move m : all) kept += board.exchangeValue(m) >= 0;
            for (Move m : filtered) {
                EXPECT_TRUE(contains(all, m)) << where();
                EXPECT_GE(board.exchangeValue(m), 0) << where();
            }
            if (all.size() < size_t(MaxCandidates)) {
                EXPECT_EQ(filtered.size(), kept) << where();
            }
        }
    }

    CVBoard& board;
    Tally& tally;
    std::vector<std::string> line;
};

TEST(MateFinder, EveryClaimIsAMateAndEveryCandidateFitsTheBoard) {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
    };
    const Case cases[] = {
        {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
        {"discovered promotion", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
        {"ep gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4},
        {"ep discovered", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 4},
        {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 3},
        {"double check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 3},
        {"promote to check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 4},
        {"underpromote", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 5},
        {"open kings", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 2},
        {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
         2},
        {"back ranks", "3r2k1/1q3ppp/8/8/8/8/1Q3PPP/3R2K1 w - - 0 1", 3},
        {"knights at the corner", "6rk/5Npp/8/4N3/8/2n5/PP6/KR6 b - - 0 1", 3},
        {"pawns at the king", "8/8/8/4k3/2Q1P3/3PK3/8/8 w - - 0 1", 3},
        {"edge kings", "k7/1pp5/8/8/8/8/5PP1/7K w - - 0 1", 4},
        {"rook and bishops", "1k6/ppp5/8/8/3B4/8/5PPP/R5K1 w - - 0 1", 3},
    };
    Tally total;
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        Tally tally;
        CFinderHarness(*board, tally).visit(c.depth);
        ASSERT_FALSE(HasFatalFailure()) << c.name;
        std::printf("%-24s nodes %8llu  mates %6llu  found %6llu  missed %6llu  candidates %7llu  "
                    "piece checks %8llu\n",
                    c.name, (unsigned long long)tally.nodes, (unsigned long long)tally.mates,
                    (unsigned long long)tally.found,
                    (unsigned long long)(tally.mates - tally.found),
                    (unsigned long long)tally.candidates, (unsigned long long)tally.pieceChecks);
        total.nodes += tally.nodes;
        total.mates += tally.mates;
        total.found += tally.found;
        total.claims += tally.claims;
    }
    std::printf("all: nodes %llu, mates in one %llu, found %llu, missed %llu\n",
                (unsigned long long)total.nodes, (unsigned long long)total.mates,
                (unsigned long long)total.found, (unsigned long long)(total.mates - total.found));
    // Misses are allowed, false mates never. Most misses are captures of the very piece that
    // could interpose, which the walk out from the king does not look past.
    EXPECT_EQ(total.claims, total.found);
    EXPECT_GT(total.found * 4, total.mates);
}

// The same position with the colours exchanged and the board turned top to bottom.
std::string mirrorFEN(const std::string& fen) {
    std::string placement = fen.substr(0, fen.find(' '));
    std::string rest = fen.substr(fen.find(' ') + 1);
    std::vector<std::string> ranks;
    for (size_t start = 0;;) {
        size_t end = placement.find('/', start);
        ranks.push_back(placement.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string mirrored;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!mirrored.empty()) mirrored += '/';
        for (char ch : *it)
            mirrored += char(std::isupper(ch) ? std::tolower(ch) : std::toupper(ch));
    }
    return mirrored + (rest[0] == 'w' ? " b" : " w") + rest.substr(1);
}

std::string mirrorMove(std::string text) {
    for (size_t i : {size_t(1), size_t(3)})
        if (i < text.size()) text[i] = char('1' + '8' - text[i]);
    return text;
}

// Each case is tried as written and with the colours exchanged.
TEST(MateFinder, PatternsAndTheirLimits) {
    struct Case {
        const char* fen;
        const char* mate; // the mate the finder reports, "" for none
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8"}, // back rank
        // A rook that can interpose ends the walk: nothing beyond d8 is tried.
        {"6k1/3r1ppp/8/8/8/8/8/R5K1 w - - 0 1", ""},
        {"6rk/6pp/8/6N1/8/8/8/6K1 w - - 0 1", "g5f7"},    // smothered
        {"5k2/5ppp/2N1PN2/8/8/8/K7/8 w - - 0 1", "e6e7"}, // pawn push
        {"5k2/5ppp/2N1PN2/8/8/8/K7/4r3 w - - 0 1", ""},   // the rook behind the pawn takes it
        {"1N6/8/8/k1K5/8/2N5/1P6/8 w - - 0 1", "b2b4"},   // double step
        {"1N6/8/8/k1K5/2p5/2N5/1P6/8 w - - 0 1", ""},     // taken en passant
        {"k7/2P5/1K6/8/8/8/8/8 w - - 0 1", "c7c8q"},      // promotion
        {"n7/k1PN4/2K5/1P6/8/8/8/8 w - - 0 1", "c7c8n"},  // underpromotion
        {"7k/4P1pp/8/8/8/K7/8/8 w - - 0 1", "e7e8q"},
        {"7k/4P1pp/8/8/8/K7/8/4r3 w - - 0 1", ""}, // the lifted pawn uncovers the rook
        // Discovered mates by each kind of blocker.
        {"R2N3k/6pp/8/8/8/8/8/7K w - - 0 1", "d8f7"},
        {"7k/7p/8/8/3P4/8/1B6/K5R1 w - - 0 1", "d4d5"},
        {"k7/7R/8/4B3/K7/8/8/R7 w - - 0 1", "a4b5"},
        {"8/R3P2k/6N1/6K1/8/1B6/8/8 w - - 0 1", "e7e8q"},
        // A knight uncovering a check on promotion does not mate when the check can be blocked.
        {"2b5/R3P2k/6N1/6K1/8/1B6/8/8 w - - 0 1", ""},
        // A pawn's double step through the square the queen left blocks the check.
        {"5r2/5p2/4pQ1p/7k/4p2p/8/8/K5R1 w - - 0 1", ""},
        // In check: no mate is looked for.
        {"6k1/5ppp/8/8/8/8/5q2/R5K1 w - - 0 1", ""},
    };
    for (const Case& c : cases) {
        for (bool mirrored : {false, true}) {
            const std::string fen = mirrored ? mirrorFEN(c.fen) : std::string(c.fen);
            const std::string expected = mirrored ? mirrorMove(c.mate) : std::string(c.mate);
            auto board = boardFromFEN(fen.c_str());
            const bool found = board->mateInOne(board->side);
            EXPECT_EQ(found, !expected.empty()) << fen;
            EXPECT_EQ(!matingMoves(*board).empty(), !expected.empty()) << fen;
            if (!found) continue;
            EXPECT_TRUE(mates(*board, board->mateMove)) << fen;
            // The mirrored finder may meet another mate first.
            if (!mirrored) {
                EXPECT_EQ(moveText(board->mateMove), expected) << fen;
            }
        }
    }
}

TEST(MateFinder, CandidatesAreForkingChecks) {
    struct Case {
        const char* fen;
        Texts candidates;
    };
    const Case cases[] = {
        {"6k1/8/2r5/3N4/8/8/8/K7 w - - 0 1", {"d5e7"}},   // knight check on the rook
        {"5bk1/8/2r5/3N4/8/8/8/K7 w - - 0 1", {}},        // the checking square is covered
        {"8/8/3n1k2/8/2N1P3/8/8/K7 w - - 0 1", {"e4e5"}}, // pawn check on the knight
        {"2B3k1/8/8/8/2r5/8/8/K7 w - - 0 1", {"c8e6"}},   // bishop check on the rook
        {"1n4k1/8/8/8/8/8/8/3R2K1 w - - 0 1", {"d1d8"}},  // rook check on a loose knight
        {"k7/8/8/2p5/N3q3/8/7K/R7 w - - 0 1", {"a4b6", "a4c3", "a4c5"}}, // discovered
        {"6k1/5ppp/8/8/8/8/5q2/R5K1 w - - 0 1", {}},                     // in check
    };
    for (const Case& c : cases) {
        for (bool mirrored : {false, true}) {
            const std::string fen = mirrored ? mirrorFEN(c.fen) : std::string(c.fen);
            Texts expected = c.candidates;
            if (mirrored)
                for (std::string& m : expected) m = mirrorMove(m);
            std::sort(expected.begin(), expected.end());
            auto board = boardFromFEN(fen.c_str());
            EXPECT_FALSE(board->mateInOne(board->side)) << fen;
            EXPECT_EQ(sortedTexts(candidateList(*board)), expected) << fen;
        }
    }
    // A discovered check that captures says so in its flags.
    auto board = boardFromFEN("k7/8/8/2p5/N3q3/8/7K/R7 w - - 0 1");
    board->mateInOne(White);
    const std::vector<Move> list = candidateList(*board);
    auto capture =
        std::find_if(list.begin(), list.end(), [](Move m) { return moveText(m) == "a4c5"; });
    ASSERT_NE(capture, list.end());
    EXPECT_EQ(capture->flags, FlagCapture | pieceOf(Black, Pawn));
}

TEST(MateFinder, CandidateListKeepsTwelveDistinctMovesAndHandsThemOutLastFirst) {
    auto board = boardFromFEN("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    board->pPly->nCandidates = 0;
    for (int i = 0; i < 13; ++i) board->pushCandidate(Move{Square(i), 0, Square(i + 16), Empty});
    board->pushCandidate(Move{0, 0, 16, Empty}); // already there
    ASSERT_EQ(board->pPly->nCandidates, 12);
    Move m;
    for (int i = 11; i >= 0; --i) {
        ASSERT_TRUE(board->popCandidate(m));
        EXPECT_EQ(m.from, i);
    }
    EXPECT_FALSE(board->popCandidate(m));
}

// Moves to a, then moves to b, go to the front and so are handed out last; the others keep
// their order.
TEST(MateFinder, OrderCandidatesPutsTheReturnsFirst) {
    auto board = boardFromFEN("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const Square a = sq("a1"), b = sq("b1");
    const Square targets[] = {sq("c1"), b, sq("d1"), a, b, sq("e1"), a};
    board->pPly->nCandidates = 0;
    for (int i = 0; i < 7; ++i) board->pushCandidate(Move{Square(0x70 + i), 0, targets[i], Empty});
    board->orderCandidates(a, b);
    std::string order;
    for (Move m : candidateList(*board)) order += char('0' + (m.from - 0x70));
    EXPECT_EQ(order, "36140"
                     "25");
}

TEST(MateFinder, PieceChecksWithAndWithoutTheFilter) {
    auto board = boardFromFEN("4k3/8/1n6/8/8/8/8/R5K1 w - - 0 1");
    board->generatePieceChecks(sq("a1"), false);
    EXPECT_EQ(sortedTexts(candidateList(*board)), (Texts{"a1a8", "a1e1"}));
    board->generatePieceChecks(sq("a1"), true); // the knight on b6 takes the rook on a8
    EXPECT_EQ(sortedTexts(candidateList(*board)), Texts{"a1e1"});
    board->generatePieceChecks(sq("g1"), false); // kings give no piece checks
    EXPECT_TRUE(candidateList(*board).empty());
}

} // namespace
} // namespace vardle
