// The special endgame rules through the whole evaluation: which side cannot win, the floor a
// side that cannot win still concedes, and the score that results. The pawn records a rule
// reads are planted in the caches, so each case states the passed pawns it relies on.
#include "eval_fixture.h"
#include "support/board_helpers.h"
#include "support/fen_builder.h"

#include <set>
#include <sstream>
#include <string>

namespace vardle::testing {
namespace {

constexpr int AnyScore = 99999;

struct Planted {
    const char* passed = ""; // squares of passed pawns, either colour, separated by spaces
    int16_t pawnScore = 0;
    int16_t scoreEndgame = 0;
    int16_t passedBaseWhite = 0;
    int16_t passedBaseBlack = 0;
};

struct Outcome {
    int whiteCannotWin;
    int blackCannotWin;
    int drawFloor;
    int score;
    int endgameType;
};

Outcome evaluateWith(const std::string& fen, const Planted& planted = {}) {
    EvalSetup setup(fen.c_str());
    const CVBoard& board = *setup.board;
    PawnRecord pawns{};
    std::istringstream squares(planted.passed);
    for (std::string s; squares >> s;) {
        const Square at = sq(s.c_str());
        (board.board[at] == Pawn ? pawns.passedWhite : pawns.passedBlack) |= SquareBit[at];
    }
    pawns.score = planted.pawnScore;
    KingPawnRecord kingPawn{};
    kingPawn.scoreEndgame = planted.scoreEndgame;
    kingPawn.passedBaseWhite = planted.passedBaseWhite;
    kingPawn.passedBaseBlack = planted.passedBaseBlack;
    setup.evaluator->pawnTable.store(board.pState->pawnKey, pawns);
    setup.evaluator->kingPawnTable.store(board.pState->pawnKingKey, kingPawn);

    const int score = setup.evaluate();
    const CEvaluator& e = *setup.evaluator;
    return {e.whiteCannotWin, e.blackCannotWin, e.drawFloor, score, e.mat.endgameType};
}

struct RuleCase {
    const char* name;
    const char* fen;
    const char* passed;
    int endgameType;
    int whiteCannotWin;
    int blackCannotWin;
    int drawFloor;
    int score;
};

const RuleCase ruleCases[] = {
    // Bishop and rook pawns: the bishop that does not cover the corner draws when the king
    // gets there in time.
    {"dark bishop, a-pawn, king on b7", "8/1k6/8/8/P7/8/8/2B1K3 w - - 0 1", "a4", 1, 1, 1, 0, 0},
    {"light bishop covers a8", "8/1k6/8/8/P7/8/8/4KB2 w - - 0 1", "a4", 1, 0, 1, 0, AnyScore},
    {"king two steps from a8, white to move", "8/8/2k5/8/P7/8/8/2B1K3 w - - 0 1", "a4", 1, 0, 1, 0,
     AnyScore},
    {"king two steps from a8, black to move", "8/8/2k5/8/P7/8/8/2B1K3 b - - 0 1", "a4", 1, 1, 1, 0,
     0},
    {"pawns on a and c", "8/1k6/8/8/P1P5/8/8/2B1K3 w - - 0 1", "a4 c4", 1, 0, 1, 0, AnyScore},
    // A black pawn in front holds the a-pawn up: off the bishop's colour, for as long as the
    // white king needs to reach it; on the bishop's colour, by its rank.
    {"blocked, white king far from the blocker", "8/8/p7/3k4/P7/8/8/2B1K3 w - - 0 1", "", 2, 1, 0,
     0, AnyScore},
    {"blocked, white king next to the blocker", "8/8/p7/1K1k4/P7/8/8/2B5 w - - 0 1", "", 2, 0, 0, 0,
     AnyScore},
    {"blocker on the bishop's colour, king three steps away", "8/8/3k4/8/8/p7/P7/2B1K3 w - - 0 1",
     "", 2, 1, 0, 0, AnyScore},
    {"blocker on the bishop's colour, king four steps away", "8/8/8/4k3/8/p7/P7/2B1K3 w - - 0 1",
     "", 2, 0, 0, 0, AnyScore},
    {"blocker on the seventh: the king still has a step", "8/pk6/8/P7/8/8/8/2B1K3 w - - 0 1", "", 2,
     1, 0, 0, AnyScore},
    // Kings and pawns.
    {"rook pawn, king at the corner", "1k6/8/8/8/P7/8/8/4K3 w - - 0 1", "", 5, 1, 1, 0, 0},
    {"rook pawn, king two steps away", "8/8/2k5/8/P7/8/8/4K3 w - - 0 1", "", 5, 0, 1, 0, AnyScore},
    {"centre pawn", "1k6/8/8/8/4P3/8/8/4K3 w - - 0 1", "", 5, 0, 1, 0, AnyScore},
    // Bishops against pawns.
    {"two light bishops: -10 a black pawn", "4k3/ppp5/8/8/8/3B4/8/4KB2 w - - 0 1", "", 8, 1, 0, 30,
     -30},
    {"bishops on both colours", "4k3/ppp5/8/8/8/8/8/2B1KB2 w - - 0 1", "", 8, 0, 0, 0, AnyScore},
    // Bishops alone.
    {"bishop pair against a bishop", "4kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", "", 12, 0, 1, 0,
     AnyScore},
    {"bishop against two dark bishops", "4kb2/8/3b4/8/8/8/8/2B1K3 w - - 0 1", "", 12, 1, 1, 0, 0},
    // Bishop and pawns against bishop.
    {"a-pawn, wrong bishop, king at the corner", "1k6/8/8/P4b2/8/8/8/2B1K3 w - - 0 1", "", 15, 1, 1,
     0, 0},
    {"a-pawn, the bishop covers a8", "1k6/8/8/P4b2/8/8/8/4KB2 w - - 0 1", "", 15, 0, 1, 0,
     AnyScore},
    // Both pawns on the rook file are no better than one, whatever the other bishop's colour.
    {"doubled a-pawns, wrong bishop, king at the corner", "8/1k6/8/P4b2/P7/8/8/2B1K3 w - - 0 1", "",
     15, 1, 1, 0, 0},
    {"doubled a-pawns, other bishop dark", "8/1k6/8/P7/P7/8/3b4/2B1K3 w - - 0 1", "", 15, 1, 1, 0,
     0},
    {"doubled h-pawns, wrong bishop, king at the corner", "2b5/6k1/8/7P/7P/8/8/4KB2 w - - 0 1", "",
     15, 1, 1, 0, 0},
    {"doubled a-pawns, the bishop covers a8", "8/1k6/8/P4b2/P7/8/8/4KB2 w - - 0 1", "", 15, 0, 1, 0,
     AnyScore},
    {"doubled a-pawns, king two steps from a8", "8/8/2k5/P4b2/P7/8/8/2B1K3 w - - 0 1", "", 15, 0, 1,
     0, AnyScore},
    {"black's doubled a-pawns, wrong bishop, king at the corner",
     "4k3/8/8/pb6/p7/8/1K6/2B5 b - - 0 1", "", 16, 1, 1, 0, 0},
    {"second pawn's light promotion square attacked", "1k6/8/2P1b3/P7/8/8/8/2B1K3 w - - 0 1", "",
     15, 1, 1, 0, 0},
    {"second pawn's promotion square free", "1k6/8/2P5/P7/8/8/6b1/2B1K3 w - - 0 1", "", 15, 0, 1, 0,
     AnyScore},
    {"second pawn's seventh-rank square attacked", "1k6/8/8/Pb1P4/8/8/8/2B1K3 w - - 0 1", "", 15, 1,
     1, 0, 0},
    {"second pawn already on the seventh", "1k6/3P4/8/Pb6/8/8/8/2B1K3 w - - 0 1", "", 15, 0, 1, 0,
     AnyScore},
    {"single pawn, square two in front attacked", "2b4k/8/8/8/4P3/8/8/2B1K3 w - - 0 1", "", 15, 1,
     1, 0, 0},
    {"single pawn attacked, black to move", "7k/8/8/8/4P3/8/8/2B1K2b b - - 0 1", "", 15, 1, 1, 0,
     0},
    {"single pawn attacked, white to move", "7k/8/8/8/4P3/8/8/2B1K2b w - - 0 1", "", 15, 0, 1, 0,
     AnyScore},
    {"single pawn, bishops of one colour", "2b4k/8/8/8/4P3/8/8/4KB2 w - - 0 1", "", 15, 0, 1, 0,
     AnyScore},
    // Knight and rook pawn with the king stuck in front of it.
    {"h7 pawn, knight on a dark square, white to move", "5k1K/7P/8/8/3N4/8/8/8 w - - 0 1", "", 20,
     1, 1, 0, 0},
    {"h7 pawn, knight on a dark square, black to move", "5k1K/7P/8/8/3N4/8/8/8 b - - 0 1", "", 20,
     0, 1, 0, AnyScore},
};

TEST(EndgameRules, Cases) {
    for (const RuleCase& c : ruleCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.fen);
        Planted planted;
        planted.passed = c.passed;
        const Outcome o = evaluateWith(c.fen, planted);
        ASSERT_EQ(o.endgameType, c.endgameType);
        EXPECT_EQ(o.whiteCannotWin, c.whiteCannotWin);
        EXPECT_EQ(o.blackCannotWin, c.blackCannotWin);
        EXPECT_EQ(o.drawFloor, c.drawFloor);
        if (c.score != AnyScore) {
            EXPECT_EQ(o.score, c.score);
        }
    }
}

// Bishops of one colour without pawns against minor pieces: the floor counts the other side's
// men, less 150 a bishop, and the pawn terms S, by size for white and with their sign for black.
// The sums wrap in 16 bits.
TEST(EndgameRules, BishopsWithoutPawnsFloor) {
    const char* whiteBishops = "1n2k3/8/8/8/8/3B4/8/4KB2 w - - 0 1";
    const char* blackBishops = "4kb2/8/3b4/8/8/8/8/1N2K3 w - - 0 1";
    struct Case {
        const char* fen;
        Planted planted;
        int endgameType;
        int drawFloor;
    };
    const Case cases[] = {
        // S = -30 + 10 + 0 - 50 = -70.
        {whiteBishops, {"", -30, 10, 0, -50}, 17, 323 - 300 + 70},
        {blackBishops, {"", -30, 10, 0, -50}, 18, 323 - 300 - 70},
        {blackBishops, {"", 30, -10, 50, 0}, 18, 323 - 300 + 70},
        // S = -40000 read as 25536.
        {whiteBishops, {"", -20000, -20000, 0, 0}, 17, 323 - 300 + 25536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const Outcome o = evaluateWith(c.fen, c.planted);
        ASSERT_EQ(o.endgameType, c.endgameType);
        EXPECT_EQ(o.drawFloor, c.drawFloor);
        if (c.endgameType == 17) {
            EXPECT_EQ(o.whiteCannotWin, 1);
            EXPECT_EQ(o.score, -c.drawFloor); // white is far ahead on material
        } else {
            EXPECT_EQ(o.blackCannotWin, 1);
            EXPECT_EQ(o.score, c.drawFloor);
        }
    }
    // A pair on both colours can win.
    const Outcome pair = evaluateWith("1n2k3/8/8/8/8/8/8/2B1KB2 w - - 0 1");
    EXPECT_EQ(pair.whiteCannotWin, 0);
    EXPECT_EQ(pair.drawFloor, 0);
}

// Black king a1 with its pawn on a2 (or h1 and h2), white king on the c- or f-file of the first
// two ranks: drawn exactly in the combinations of knight colour and side to move below.
TEST(EndgameRules, KnightAndRookPawnWithTheKingInTheCorner) {
    struct Case {
        const char* blackKing;
        const char* whiteKing;
        bool knightDark;
        Colour side;
        bool drawn;
    };
    const Case cases[] = {
        {"a1", "c2", true, White, true},   {"a1", "c2", false, Black, true},
        {"a1", "c2", true, Black, false},  {"a1", "c2", false, White, false},
        {"a1", "c1", false, White, true},  {"a1", "c1", true, Black, true},
        {"a1", "c1", true, White, false},  {"a1", "c1", false, Black, false},
        {"h1", "f2", true, Black, true},   {"h1", "f2", false, White, true},
        {"h1", "f2", true, White, false},  {"h1", "f2", false, Black, false},
        {"h1", "f1", false, Black, true},  {"h1", "f1", true, White, true},
        {"h1", "f1", false, White, false}, {"h1", "f1", true, Black, false},
    };
    for (const Case& c : cases) {
        const Square king = sq(c.blackKing);
        const Square pawn = Square(king + 1);
        const std::string fen = fenOf({{'k', king},
                                       {'p', pawn},
                                       {'n', sq(c.knightDark ? "e5" : "e6")},
                                       {'K', sq(c.whiteKing)}},
                                      c.side);
        SCOPED_TRACE(fen);
        const Outcome o = evaluateWith(fen);
        ASSERT_EQ(o.endgameType, 19);
        EXPECT_EQ(o.whiteCannotWin, 1);
        EXPECT_EQ(o.blackCannotWin, c.drawn ? 1 : 0);
    }
    // The king out of its corner, or the white king elsewhere: black may win.
    EXPECT_EQ(evaluateWith("8/8/8/4n3/8/8/p7/1k1K4 w - - 0 1").blackCannotWin, 0);
    EXPECT_EQ(evaluateWith("8/8/8/4n3/8/8/p7/k2K4 w - - 0 1").blackCannotWin, 0);
}

// The whole evaluation is the same with the colours exchanged, in an ending of every type
// whose rule mirrors itself. Types 17 and 18 are left out: their floors count the pawn terms
// by size for white and with their sign for black, so they are not mirror images.
TEST(EndgameRules, MirrorSymmetry) {
    const char* fens[] = {
        "4k3/pp6/8/8/8/8/PP6/R3K3 w - - 0 1",   // 0
        "8/1k6/8/8/P7/8/8/2B1K3 b - - 0 1",     // 1
        "8/8/p7/3k4/P7/8/8/2B1K3 w - - 0 1",    // 2
        "1k6/8/8/8/P7/8/8/4K3 w - - 0 1",       // 5
        "4k3/2p5/8/8/8/8/3P4/4K3 w - - 0 1",    // 7
        "4k3/ppp5/8/8/8/3B4/8/4KB2 w - - 0 1",  // 8
        "4kn2/8/8/8/8/8/8/2B1K3 w - - 0 1",     // 10
        "4kb2/8/3b4/8/8/8/8/2B1K3 w - - 0 1",   // 12
        "4k3/p7/3b4/8/8/8/8/1N2K1N1 w - - 0 1", // 14
        "1k6/8/2P1b3/P7/8/8/8/2B1K3 w - - 0 1", // 15
        "7k/8/8/8/4P3/8/8/2B1K2b b - - 0 1",    // 15
        "8/8/8/4n3/8/2K5/p7/k7 b - - 0 1",      // 19
        "5k1K/7P/8/8/3N4/8/8/8 w - - 0 1",      // 20
    };
    std::set<int> types;
    for (const char* fen : fens) {
        const Outcome o = evaluateWith(fen);
        const Outcome m = evaluateWith(mirrorFEN(fen));
        SCOPED_TRACE(fen);
        types.insert(o.endgameType);
        types.insert(m.endgameType);
        EXPECT_EQ(m.score, -o.score);
        EXPECT_EQ(m.whiteCannotWin, o.blackCannotWin);
        EXPECT_EQ(m.blackCannotWin, o.whiteCannotWin);
        EXPECT_EQ(m.drawFloor, o.drawFloor);
    }
    std::set<int> expected;
    for (int t = 0; t <= 20; ++t)
        if (t != 17 && t != 18) expected.insert(t);
    EXPECT_EQ(types, expected);
}

} // namespace
} // namespace vardle::testing
