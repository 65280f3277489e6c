// Weak and passed pawns valued against the pieces: the penalty by attackers and defenders,
// holes in front of a weak pawn, blockers, the promotion push, the free path and the scale
// by the defender's material. Each case also runs with the colours exchanged.
#include "eval/material_scale.h"
#include "eval_fixture.h"

#include <string>

namespace vardle::testing {
namespace {

// The evaluation's records of the position and of its mirror image, ready for a term.
struct MirroredPair {
    EvalSetup original;
    EvalSetup mirrored;
    explicit MirroredPair(const char* fen) : original(fen), mirrored(mirrorFEN(fen).c_str()) {
        original.evaluate();
        mirrored.evaluate();
    }
};

TEST(WeakPawns, PenaltyByAttackersAndHoles) {
    const struct {
        const char* name;
        const char* fen;
        int expected;
    } cases[] = {
        {"lone e4, nobody near", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", -5},
        {"more defenders than attackers", "4k3/8/8/8/3P4/8/8/3RK3 w - - 0 1", -5},
        {"five attackers", "3r4/8/1bn1n3/8/3P3q/8/8/K6k w - - 0 1", -34},
        // Six attackers on d4 still cost 34; the e5 pawn itself is attacked once and
        // defended once (+5).
        {"six attackers", "3r4/8/1bn1n3/4p3/3P3q/8/8/K6k w - - 0 1", -34 + 5},
        // d3: 5, and 7 for the hole on d4 that e5 guards; black's e5: +5.
        {"hole in front", "4k3/8/8/4p3/8/3P4/8/4K3 w - - 0 1", -12 + 5},
        // The rook on d8 attacks d3 (10) and adds 2 for itself and 7 for the attack.
        {"hole in front, rook behind it", "3rk3/8/8/4p3/8/3P4/8/4K3 w - - 0 1", -26 + 5},
        {"hole in front, rook on it", "4k3/8/8/4p3/3r4/3P4/8/4K3 w - - 0 1", -34 + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MirroredPair pair(c.fen);
        EXPECT_EQ(pair.original.evaluator->evalWeakPawns(), c.expected);
        EXPECT_EQ(pair.mirrored.evaluator->evalWeakPawns(), -c.expected);
    }
}

// White's passed pawns against a black side without passers: the record's base plus the
// pawn's own value, times the scale of black's material.
TEST(PassedPawns, BlockersPathAndPromotion) {
    const struct {
        const char* name;
        const char* fen;
        int pawnValue;
        int scale;
    } cases[] = {
        // 18 for the rank and a quarter of the winning push (951 / 4), scaled 16/10 against
        // the bare king.
        {"e7 pushes and wins", "k7/4P3/8/8/8/8/8/4K2R w - - 0 1", 18 + 237, 16},
        {"e7 push loses the queen", "r7/4P3/8/8/8/8/8/k3K2R w - - 0 1", 18, 14},
        {"knight blocks", "4k3/8/8/4n3/4P3/8/8/4K3 w - - 0 1", 9 - 8, 16},
        {"queen blocks and attacks", "4k3/8/8/4q3/4P3/8/8/4K3 w - - 0 1", -25 - 3, 11},
        // e5 and e6 are free, the king holds e7.
        {"path up to the king", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", 9 + 3 + 3, 16},
        // Ends on the own rook, which counts.
        {"path up to an own rook", "k7/4R3/8/8/4P3/8/8/4K3 w - - 0 1", 9 + 3 + 3 + 3, 16},
        {"path cut by a bishop", "2b1k3/8/8/8/4P3/8/8/4K3 w - - 0 1", 9 + 3, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MirroredPair pair(c.fen);
        const CEvaluator& e = *pair.original.evaluator;
        ASSERT_EQ(materialScale(e.mat.blackMaterialIndex), c.scale);
        ASSERT_EQ(e.pawns.passedBlack, 0u);
        const int expected = (e.kingPawn.passedBaseWhite + c.pawnValue) * c.scale / 10;
        EXPECT_EQ(pair.original.evaluator->evalPassedPawns(), expected);
        EXPECT_EQ(pair.mirrored.evaluator->evalPassedPawns(), -expected);
    }
}

TEST(PassedPawns, ScaleStaysInsideItsTable) {
    EXPECT_EQ(materialScale(0), 16);
    EXPECT_EQ(materialScale(31), 7);
    EXPECT_EQ(materialScale(40), 7);
}

} // namespace
} // namespace vardle::testing
