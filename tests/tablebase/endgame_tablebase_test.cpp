// The endgame knowledge against real tablebases: every win the KPK table claims is a win, and
// every three-men position the special rules call drawn is a draw.
#include "eval/evaluator.h"
#include "eval/kpk.h"
#include "gaviota.h"
#include "support/board_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vardle::testing {
namespace {

bool kingsTouch(Square a, Square b) {
    return std::abs(fileOf(a) - fileOf(b)) <= 1 && std::abs(rankOf(a) - rankOf(b)) <= 1;
}

bool pawnAttacks(Colour c, Square pawn, Square s) {
    const int ahead = c == White ? 1 : -1;
    return s == pawn - 16 + ahead || s == pawn + 16 + ahead;
}

// Every legal placement of a pawn of colour c, its king and the other king, each side to move.
template <class Visit> void forEachKpkPosition(Colour c, Visit visit) {
    for (int pawn = 0; pawn < 0x78; ++pawn) {
        if (!onBoard(pawn) || rankOf(Square(pawn)) == 0 || rankOf(Square(pawn)) == 7) continue;
        for (int strong = 0; strong < 0x78; ++strong) {
            if (!onBoard(strong) || strong == pawn) continue;
            for (int weak = 0; weak < 0x78; ++weak) {
                if (!onBoard(weak) || weak == pawn || kingsTouch(Square(weak), Square(strong)))
                    continue;
                for (Colour side : {White, Black}) {
                    // The side not to move may not stand in check.
                    if (side == c && pawnAttacks(c, Square(pawn), Square(weak))) continue;
                    visit(Square(pawn), Square(strong), Square(weak), side);
                }
            }
        }
    }
}

std::vector<Man> kpkMen(Colour c, Square pawn, Square strong, Square weak) {
    if (c == White) return {{'K', strong}, {'P', pawn}, {'k', weak}};
    return {{'K', weak}, {'k', strong}, {'p', pawn}};
}

TEST(KpkTablebase, EveryClaimedWinIsATablebaseWin) {
    SKIP_WITHOUT_TABLEBASES();
    for (Colour c : {White, Black}) {
        const TablebaseResult win =
            c == White ? TablebaseResult::WhiteWins : TablebaseResult::BlackWins;
        int positions = 0, tablebaseWins = 0, checked = 0, mismatches = 0;
        std::string example;
        forEachKpkPosition(c, [&](Square pawn, Square strong, Square weak, Colour side) {
            ++positions;
            const TablebaseResult result = probeTablebase(kpkMen(c, pawn, strong, weak), side);
            if (result == win) ++tablebaseWins;
            const bool claimed = c == White ? probeKpkWhite(side, weak, pawn, strong)
                                            : probeKpkBlack(side, weak, pawn, strong);
            if (!claimed) return;
            ++checked;
            if (result != win && mismatches++ == 0)
                example = fenOf(kpkMen(c, pawn, strong, weak), side);
        });
        std::printf("KPK table, %s pawn: %d legal positions, %d tablebase wins, %d claimed wins "
                    "checked, %d mismatches\n",
                    c == White ? "white" : "black", positions, tablebaseWins, checked, mismatches);
        EXPECT_EQ(mismatches, 0) << "first false claim: " << example;
        EXPECT_GT(checked, 0);
    }
}

// King and pawn against king is the one ending with special rules at three men (king and
// bishop against king ends as drawn material before the rules). A position the rules call drawn
// (neither side can win) must be a tablebase draw.
TEST(EndgameRulesTablebase, ThreeMenRuleDrawsAreTablebaseDraws) {
    SKIP_WITHOUT_TABLEBASES();
    CVBoard board;
    CEvaluator evaluator(&board);
    evaluator.resizeTables(1024, 256);
    for (Colour c : {White, Black}) {
        int checked = 0, drawn = 0, mismatches = 0;
        std::string example;
        forEachKpkPosition(c, [&](Square pawn, Square strong, Square weak, Colour side) {
            const std::string fen = fenOf(kpkMen(c, pawn, strong, weak), side);
            ASSERT_TRUE(board.loadFEN(fen.c_str())) << fen;
            int16_t score = 0;
            evaluator.evaluate(-32000, 32000, &score);
            ASSERT_EQ(evaluator.mat.endgameType, c == White ? WhitePawnsOnly : BlackPawnsOnly);
            ++checked;
            if (!(evaluator.whiteCannotWin && evaluator.blackCannotWin)) return;
            ++drawn;
            if (probeTablebase(kpkMen(c, pawn, strong, weak), side) != TablebaseResult::Draw &&
                mismatches++ == 0)
                example = fen;
        });
        std::printf("Special rules, king and %s pawn against king: %d positions checked, %d called "
                    "drawn, %d mismatches\n",
                    c == White ? "white" : "black", checked, drawn, mismatches);
        EXPECT_EQ(mismatches, 0) << "first false draw: " << example;
        EXPECT_GT(drawn, 0);
    }
}

} // namespace
} // namespace vardle::testing
