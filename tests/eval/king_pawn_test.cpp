// The king-pawn record: shelters, king tables, castling-side pawns, storms, passed pawns with
// the kings' distances and their neighbours, and the pawn-ending score with outside passers,
// rook-pawn draws and its saturation. Each case also runs with the colours exchanged.
#include "eval/king_pawn.h"
#include "eval_fixture.h"

#include <string>

namespace vardle::testing {
namespace {

using Field = int16_t KingPawnRecord::*;

// The field of the mirrored record that mirrors the given one, and whether it changes sign.
Field mirrorField(Field field) {
    if (field == &KingPawnRecord::shelterWhite) return &KingPawnRecord::shelterBlack;
    if (field == &KingPawnRecord::passedBaseWhite) return &KingPawnRecord::passedBaseBlack;
    return field;
}

TEST(KingPawn, RecordCases) {
    const struct {
        const char* name;
        const char* fen;
        Field field;
        int expected;
    } cases[] = {
        {"g1 behind f2 g2 h2", "6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", &KingPawnRecord::shelterWhite,
         0},
        {"no g-pawn", "6k1/5ppp/8/8/8/8/5P1P/6K1 w - - 0 1", &KingPawnRecord::shelterWhite, -55},
        {"g-pawn on g3", "6k1/5ppp/8/8/8/6P1/5P1P/6K1 w - - 0 1", &KingPawnRecord::shelterWhite,
         -10},
        {"g-pawn on g4", "6k1/5ppp/8/8/6P1/8/5P1P/6K1 w - - 0 1", &KingPawnRecord::shelterWhite,
         -30},
        {"a1: the missing left square", "4k3/8/8/8/8/8/PP6/K7 w - - 0 1",
         &KingPawnRecord::shelterWhite, -12},
        {"king on the e-file", "4k3/8/8/8/8/8/3PPP2/4K3 w - - 0 1", &KingPawnRecord::shelterWhite,
         -20},
        {"king-side right, f2 gone", "r3k2r/pppppppp/8/8/8/8/PPPPP1PP/R3K2R w KQkq - 0 1",
         &KingPawnRecord::scoreMiddlegame, -6},
        {"queen-side right only, f2 gone", "r3k2r/pppppppp/8/8/8/8/PPPPP1PP/R3K2R w Qkq - 0 1",
         &KingPawnRecord::scoreMiddlegame, 0},
        {"queen-side right, a2 gone", "r3k2r/pppppppp/8/8/8/8/1PPPPPPP/R3K2R w Qkq - 0 1",
         &KingPawnRecord::scoreMiddlegame, -6},
        // d1 -12, the black king on g8 +6 for black; three files apart is no storm.
        {"middlegame king table", "6k1/8/8/8/8/8/8/3K4 w - - 0 1", &KingPawnRecord::scoreMiddlegame,
         -18},
        // c1 6 - 6, g2 -10, h3 -8.
        {"white storm", "6k1/8/8/8/8/7P/6P1/2K5 w - - 0 1", &KingPawnRecord::scoreMiddlegame, -18},
        // a7 +10, b5 +6.
        {"both storm", "6k1/p7/8/1p6/8/7P/6P1/2K5 w - - 0 1", &KingPawnRecord::scoreMiddlegame, -2},
        // Queen-side table for white (e4 -10), centre table for black (a8 -40).
        {"endgame tables by the enemy's pawns", "k7/p7/8/8/4K3/8/8/8 w - - 0 1",
         &KingPawnRecord::scoreEndgame, 30},
        {"king-side table", "7k/8/8/8/8/8/6P1/K7 w - - 0 1", &KingPawnRecord::scoreEndgame, -20},
        // 15 - 3 + 2 x 3.
        {"lone e4", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", &KingPawnRecord::passedBaseWhite, 18},
        // e5: 30 + 15 - 4 + 4; f5: 30 - 4 + 4.
        {"passer beside", "4k3/8/8/4PP2/8/8/8/4K3 w - - 0 1", &KingPawnRecord::passedBaseWhite, 75},
        // e5: 30 + 15 - 4 + 4; f4: 15 - 3 + 6.
        {"passer one rank lower", "4k3/8/8/4P3/5P2/8/8/4K3 w - - 0 1",
         &KingPawnRecord::passedBaseWhite, 63},
        // e4: 15 + 15 (the bonus of the next rank) - 3 + 6; f5: 30 - 4 + 4.
        {"passer one rank higher", "4k3/8/8/5P2/4P3/8/8/4K3 w - - 0 1",
         &KingPawnRecord::passedBaseWhite, 63},
        // f4 is not passed and is found first: e5 gets nothing for f6. e5: 30 - 4 + 4; f6:
        // 57 - 5 + 2.
        {"the first neighbour decides", "4k3/8/5P2/4P3/5P2/8/8/4K3 w - - 0 1",
         &KingPawnRecord::passedBaseWhite, 84},
        {"king beside the sixth-rank passer", "4k3/8/3KP3/8/8/8/8/8 w - - 0 1",
         &KingPawnRecord::passedBaseWhite, 57 + 25 - 1 + 2},
        {"king beside the seventh-rank passer", "8/3KP3/8/8/8/8/8/k7 w - - 0 1",
         &KingPawnRecord::passedBaseWhite, 85 + 50 - 1 + 14},
        // (0 + 18) x 8 / 5.
        {"pawn ending, lone e4", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1",
         &KingPawnRecord::pawnEndingScore, 28},
        // (10 + 20) x 8 / 5, and 6 x 3 for the outside passer.
        {"rook pawn, king out of reach", "2k5/8/8/1K6/P7/8/8/8 w - - 0 1",
         &KingPawnRecord::pawnEndingScore, 66},
        {"rook pawn, king next to the corner", "1k6/8/8/1K6/P7/8/8/8 w - - 0 1",
         &KingPawnRecord::pawnEndingScore, DrawnPawnEnding},
        // Both sides have an outside passer: no bonus. (0 - 64 + 19 - 10) x 8 / 5, the -64
        // for white's king away from its queen-side pawn.
        {"outside passers on both sides", "4k3/7p/8/8/P7/8/8/4K3 w - - 0 1",
         &KingPawnRecord::pawnEndingScore, -88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EvalSetup original(c.fen);
        EvalSetup mirrored(mirrorFEN(c.fen).c_str());
        EXPECT_EQ(kingPawnRecord(original).*c.field, c.expected);
        const int image = kingPawnRecord(mirrored).*mirrorField(c.field);
        EXPECT_EQ(image, c.expected == DrawnPawnEnding ? DrawnPawnEnding : -c.expected);
    }
}

TEST(KingPawn, FileFlags) {
    EvalSetup setup("4k3/p2p4/8/8/8/8/P3P3/4K3 w - - 0 1");
    const KingPawnRecord r = kingPawnRecord(setup);
    const uint8_t expected[8] = {0, 3, 3, 1, 2, 3, 3, 3};
    for (int f = 0; f < 8; ++f) EXPECT_EQ(r.fileFlags[f], expected[f]) << "file " << f;
}

// A drawn rook-pawn ending is 0 however the terms add up.
TEST(KingPawn, RookPawnDrawScoresZero) {
    for (const char* fen : {"1k6/8/8/1K6/P7/8/8/8 w - - 0 1", "6k1/8/8/8/7P/6K1/8/8 w - - 0 1"}) {
        for (const std::string& position : {std::string(fen), mirrorFEN(fen)}) {
            SCOPED_TRACE(position);
            EXPECT_EQ(EvalSetup(position.c_str()).evaluate(), 0);
        }
    }
}

// Several unstoppable passers add up past what 16 bits hold once multiplied by 8: the score
// stays a large win instead of wrapping into a loss.
TEST(KingPawn, PawnEndingScaleSaturates) {
    const struct {
        int sum;
        int expected;
    } cases[] = {
        {36, 57},     {-36, -57},     {5000, 8000},   {-5000, -8000},
        {4096, 6553}, {20000, 32000}, {30000, 32767}, {-30000, -32767},
    };
    for (const auto& c : cases) EXPECT_EQ(scalePawnEnding(c.sum), c.expected) << c.sum;
}

} // namespace
} // namespace vardle::testing
