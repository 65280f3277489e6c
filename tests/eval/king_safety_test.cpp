// King safety (cover in front of the king, attacks on its zone, the pressure counters of the
// rooks and queens, the shelter once castling is gone) and the king's freedom in late
// endgames. Each case also runs with the colours exchanged.
#include "eval/king_pawn.h"
#include "eval_fixture.h"

#include <string>

namespace vardle::testing {
namespace {

struct SafetyCase {
    const char* name;
    const char* fen;
    int phase; // 0: the position's own
    uint32_t pressureOnWhite;
    uint32_t pressureOnBlack;
    int expected;
};

int kingSafety(const std::string& fen, const SafetyCase& c, bool mirrored) {
    EvalSetup setup(fen.c_str());
    setup.evaluate();
    CEvaluator& e = *setup.evaluator;
    if (c.phase) e.mat.phase = uint8_t(c.phase);
    e.nKingAttackBlack = mirrored ? c.pressureOnBlack : c.pressureOnWhite;
    e.nKingAttackWhite = mirrored ? c.pressureOnWhite : c.pressureOnBlack;
    return e.evalKingSafety();
}

TEST(KingSafety, Cases) {
    const char* covered = "6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1";
    const char* noFPawn = "6k1/5ppp/8/8/8/8/6PP/6K1 w - - 0 1";
    const SafetyCase cases[] = {
        {"covered kings", covered, 16, 0, 0, 0},
        {"pressure 1", covered, 16, 1, 0, -12},
        {"pressure 8", covered, 16, 8, 0, -300},
        {"pressure 13", covered, 16, 13, 0, -700},
        {"pressure 14", covered, 16, 14, 0, -750},
        {"pressure 1000", covered, 16, 1000, 0, -750},
        {"pressure on black 8", covered, 16, 0, 8, 300},
        // The queen takes h2 and f2 each once against the king's one defence: 2 attacks.
        {"queen on h4", "6k1/5ppp/8/8/7q/8/5PPP/6K1 w - - 0 1", 16, 0, 0, -30},
        // f2 open (-3) and the f-file without pawns (shelter -55): a third of it unattacked,
        // half with up to three attacks, all of it from four on.
        {"f-pawn gone", noFPawn, 16, 0, 0, -3 - 18},
        {"f-pawn gone, 2 attacks", noFPawn, 16, 2, 0, -3 - 27 - 30},
        {"f-pawn gone, 4 attacks", noFPawn, 16, 4, 0, -3 - 55 - 80},
        {"f-pawn gone, phase 1", noFPawn, 0, 0, 0, -1},
        {"bishop guards f2", "6k1/5ppp/8/8/8/8/6PP/4B1K1 w - - 0 1", 16, 0, 0, -18},
        {"bishop on f2", "6k1/5ppp/8/8/8/8/5BPP/6K1 w - - 0 1", 16, 0, 0, -18},
        // Front squares -9 and +9; white's shelter (-185) waits while it may still castle,
        // black's (+185) counts a third.
        {"castling right kept", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 16, 0, 0, 61},
        {"castling right gone", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", 16, 0, 0, 0},
    };
    for (const SafetyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kingSafety(c.fen, c, false), c.expected);
        EXPECT_EQ(kingSafety(mirrorFEN(c.fen), c, true), -c.expected);
    }
}

TEST(KingSafety, TablesStayInsideTheirBounds) {
    EXPECT_EQ(kingDanger(8), 300);
    EXPECT_EQ(kingDanger(13), 700);
    EXPECT_EQ(kingDanger(14), 750);
    EXPECT_EQ(kingDanger(0xFFFFFFFFu), 750);
    EXPECT_EQ(kingFreedom(1), 40);
    EXPECT_EQ(kingFreedom(3), 0);
    EXPECT_EQ(kingFreedom(8), 0);
}

TEST(KingFreedom, FreeSquaresAroundTheKings) {
    const struct {
        const char* name;
        const char* fen;
        int expected;
    } cases[] = {
        // g1 and g2 attacked by the rook, h2 free: one square.
        {"corner king, one free square", "k5r1/8/8/8/8/8/8/7K w - - 0 1", -40},
        // h2 taken by the bishop too; black's own bishop takes b8 from its king.
        {"corner king, none free", "kb4r1/8/8/8/8/8/8/7K w - - 0 1", 20 - 80},
        {"an own pawn is not a free square", "k5r1/8/8/8/8/8/7P/7K w - - 0 1", -80},
        {"kings in the open", "8/8/2k5/8/8/4K3/8/8 w - - 0 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EvalSetup(c.fen).evaluator->evalKingFreedom(), c.expected);
        EXPECT_EQ(EvalSetup(mirrorFEN(c.fen).c_str()).evaluator->evalKingFreedom(), -c.expected);
    }
}

} // namespace
} // namespace vardle::testing
