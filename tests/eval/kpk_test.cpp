// The KPK table: positions that show how it reads a pawn race, and its two probes agreeing
// with each other under the board's symmetries.
#include "eval/kpk.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

namespace vardle::testing {
namespace {

struct KpkCase {
    const char* name;
    const char* whitePawn;
    const char* whiteKing;
    const char* blackKing;
    Colour side;
    bool wins;
};

const KpkCase kpkCases[] = {
    {"e5 outruns the king on a8", "e5", "a1", "a8", White, true},
    {"the king on a8 to move steps into the pawn's square", "e5", "a1", "a8", Black, false},
    {"the king on h3 is behind the pawn, white to move", "e5", "a1", "h3", White, true},
    {"the king on h3 is behind the pawn, black to move", "e5", "a1", "h3", Black, true},
    {"the king in front of the pawn, white to move", "e2", "a1", "e8", White, false},
    {"the king in front of the pawn, black to move", "e2", "a1", "e8", Black, false},
    // From the start rank the double step outruns a king the single step would not.
    {"the double step alone wins", "a2", "h1", "g5", White, true},
    {"a single step is caught", "a3", "h1", "g5", Black, false},
    // The defender to move has no legal step and is not in check: stalemate.
    {"a stalemated king is a draw", "g6", "f7", "h8", Black, false},
    {"the same pawn to move promotes", "g6", "f7", "h8", White, true},
    {"the pawn's own king blocks it", "d6", "d7", "a1", White, false},
};

TEST(Kpk, PawnRaces) {
    for (const KpkCase& c : kpkCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probeKpkWhite(c.side, sq(c.blackKing), sq(c.whitePawn), sq(c.whiteKing)), c.wins);
        // The same race with the colours exchanged.
        auto flip = [](const char* s) { return Square(sq(s) ^ 7); };
        EXPECT_EQ(
            probeKpkBlack(c.side ^ 1, flip(c.blackKing), flip(c.whitePawn), flip(c.whiteKing)),
            c.wins);
    }
}

// Over every placement, a pawn race reads the same with the colours exchanged (ranks reversed)
// and with the board's files mirrored, whichever wing the pawn's king stands on.
TEST(Kpk, ProbesAgreeUnderTheBoardsSymmetries) {
    int wins = 0, mismatches = 0;
    for (int pawn = 0; pawn < 0x78; ++pawn) {
        if (!onBoard(pawn) || rankOf(Square(pawn)) == 0 || rankOf(Square(pawn)) == 7) continue;
        for (int wk = 0; wk < 0x78; ++wk) {
            for (int bk = 0; bk < 0x78; ++bk) {
                if (!onBoard(wk) || !onBoard(bk)) continue;
                for (Colour side : {White, Black}) {
                    const bool white = probeKpkWhite(side, Square(bk), Square(pawn), Square(wk));
                    const bool black =
                        probeKpkBlack(side ^ 1, Square(bk ^ 7), Square(pawn ^ 7), Square(wk ^ 7));
                    const bool mirrored = probeKpkWhite(side, Square(bk ^ 0x70),
                                                        Square(pawn ^ 0x70), Square(wk ^ 0x70));
                    wins += white;
                    mismatches += (white != black) + (white != mirrored);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(wins, 100000);
}

} // namespace
} // namespace vardle::testing
