// The material record: phase, material indexes, imbalance corrections, drawn material and
// the endgame classification.
#include "eval_fixture.h"

namespace vardle::testing {
namespace {

// One row of input and expected record, shared by the direct and the mirrored test. Each expected
// number is given from the position as written, so the mirrored test derives its own values from
// the same row.
struct MaterialCase {
    const char* name;
    const char* fen;
    // Positive when white is ahead. It is a corrected balance and not a plain sum: rook and bishop
    // against rook is 100, and three black pawns bring it down to 30.
    int score;
    // 16 with full armies, 10 once both queens are gone, and still 1 for a single pawn against a
    // bare king.
    int phase;
    // Pieces only, pawns add nothing: the rows give 3 for a minor piece, 5 for a rook and 9 for a
    // queen, so the opening has 2 x 5 + 4 x 3 + 9 = 31.
    int whiteIndex;
    int blackIndex;
    // The complete flag word, so a row that lists FewPieces alone also demands that DrawByMaterial
    // is clear.
    int flags;
    // 0 when no special endgame applies.
    int endgameType;
};

// Several rows differ from a neighbour only in pawns, to show where a correction depends on them:
// rook against knight is 50, but -50 once the knight's side has two pawns.
const MaterialCase materialCases[] = {
    {"opening", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 16, 31, 31, 0, 0},
    {"pawn against bare king", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 100, 1, 0, 0, FewPieces, 5},
    {"rook and bishop against rook", "4k2r/8/8/8/8/8/8/R1B1K3 w - - 0 1", 100, 1, 8, 5, FewPieces,
     0},
    {"rook and bishop against rook and three pawns", "4k2r/5ppp/8/8/8/8/8/R1B1K3 w - - 0 1", 30, 1,
     8, 5, FewPieces, 0},
    {"rook against knight", "4k3/8/8/3n4/8/8/8/R3K3 w - - 0 1", 50, 1, 5, 3, FewPieces, 0},
    {"rook against knight and two pawns", "4k3/6pp/8/3n4/8/8/8/R3K3 w - - 0 1", -50, 1, 5, 3,
     FewPieces, 0},
    // 570 + 323 - 60 for a rook and a minor up with two pawns, then 2 x -5 trading down.
    {"rook and knight up", "4k3/6pp/8/8/8/8/PP6/R2NK3 w - - 0 1", 823, 1, 8, 0, FewPieces, 0},
    {"exchange up without pawns", "r1b1k3/pp6/8/8/8/8/8/R3K2R w - - 0 1", -10, 1, 10, 8, FewPieces,
     0},
    // -93 for two minors against a rook, -110 more, then 4 x -5 trading down.
    {"two minors for a rook", "rnb1k3/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1", -223, 2, 10, 11,
     FewPieces, 0},
    {"bishop and knight against bishop with pawns",
     "2b1k3/pppppppp/8/8/8/8/PPPPPPPP/2B1KN2 w - - 0 1", 423, 1, 6, 3, FewPieces, 0},
    {"two bishops against knight and three pawns", "4k3/ppp5/8/3n4/8/8/8/2B1KB2 w - - 0 1", 150, 1,
     6, 3, FewPieces, 13},
    {"knight against three pawns", "4k3/ppp5/8/8/8/8/8/4KN2 w - - 0 1", -30, 1, 3, 0, FewPieces, 0},
    {"two knights against two pawns", "4k3/pp6/8/8/8/8/8/1N2K1N1 w - - 0 1", 100, 1, 6, 0,
     FewPieces, 0},
    {"queen against knight", "4k3/8/8/3n4/8/8/8/3QK3 w - - 0 1", 847, 1, 9, 3, FewPieces, 0},
    {"queen against two rooks", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", -30, 1, 9, 10,
     FewPieces, 0},
    {"queen against rook", "4k2r/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", 630, 1, 9, 5, FewPieces,
     0},
    {"queen against rook and two minors", "rnb1k3/p7/8/8/8/8/8/3QK3 w - - 0 1", -178, 1, 9, 11,
     FewPieces, 0},
    {"three minors against two rooks", "r3k2r/8/8/8/8/8/8/1NB1KB2 w - - 0 1", -17, 1, 9, 10,
     FewPieces, 0},
    {"full armies less the queens", "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w - - 0 1", 0, 10,
     22, 22, 0, 0},
};

// The expectations don't stop the loop, so one run reports each wrong field of each row, and the
// trace supplies the row's name.
TEST(Material, RecordsOfImbalances) {
    for (const MaterialCase& c : materialCases) {
        SCOPED_TRACE(c.name);
        EvalSetup setup(c.fen);
        MaterialRecord m = setup.material();
        EXPECT_EQ(m.score, c.score);
        EXPECT_EQ(m.phase, c.phase);
        EXPECT_EQ(m.whiteMaterialIndex, c.whiteIndex);
        EXPECT_EQ(m.blackMaterialIndex, c.blackIndex);
        EXPECT_EQ(m.flags, c.flags);
        EXPECT_EQ(m.endgameType, c.endgameType);
    }
}

// The record is a function of the counts alone, so the mirrored position has the negated
// score, exchanged indexes and the paired endgame type.
TEST(Material, MirroredCountsGiveTheMirroredRecord) {
    // The endgame type is not compared, because its number changes with the colours: a lone white
    // pawn is 5 and a lone black one 6.
    for (const MaterialCase& c : materialCases) {
        SCOPED_TRACE(c.name);
        // The mirrored string is a temporary that lives until this statement ends, so its pointer
        // is good for the construction only.
        EvalSetup setup(mirrorFEN(c.fen).c_str());
        MaterialRecord m = setup.material();
        EXPECT_EQ(m.score, -c.score);
        EXPECT_EQ(m.phase, c.phase);
        // White's index must now be the one the row lists for black, and the other way round.
        EXPECT_EQ(m.whiteMaterialIndex, c.blackIndex);
        EXPECT_EQ(m.blackMaterialIndex, c.whiteIndex);
        // Unchanged, since FewPieces asks about either side and not about a particular one.
        EXPECT_EQ(m.flags, c.flags);
    }
}

// Draws that follow from the piece counts alone: bare kings, a single minor piece, two knights, or
// one bishop each. A pawn or a rook is enough to rule the draw out, and so is a knight on each
// side.
TEST(Material, DrawnMaterial) {
    struct Case {
        const char* name;
        const char* fen;
        bool drawn;
    };
    // Bishops count as drawn on equal and on opposite colours alike, because counts say nothing
    // about the squares they stand on.
    const Case cases[] = {
        {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"knight", "4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},
        {"bishop", "4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
        {"two knights", "4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", true},
        {"two black knights", "1n2k1n1/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"black bishop", "4kb2/8/8/8/8/8/8/4K3 b - - 0 1", true},
        {"bishops on the same colour", "4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", true},
        {"bishops on opposite colours", "2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},
        {"two bishops", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false},
        {"bishop and knight", "4k3/8/8/8/8/8/8/2B1KN2 w - - 0 1", false},
        {"three knights", "4k3/8/8/8/8/8/8/1N1NK1N1 w - - 0 1", false},
        {"knight each", "4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", false},
        {"bishop against knight", "4kn2/8/8/8/8/8/8/2B1K3 w - - 0 1", false},
        {"knight and a pawn", "4k3/8/8/8/8/8/P7/4KN2 w - - 0 1", false},
        {"rook", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EvalSetup setup(c.fen);
        // Masked to the one bit, so that other flags such as FewPieces don't affect the answer.
        EXPECT_EQ((setup.material().flags & DrawByMaterial) != 0, c.drawn);
    }
}

// Pins the number given to each pattern of bishops, knights and pawns. Most patterns have a twin
// with the colours exchanged, such as 1 and 3 for a bishop with its own pawn, or 8 and 9 for two
// bishops against a pawn.
TEST(Material, EndgameTypes) {
    struct Case {
        const char* fen;
        int type;
    };
    // Pawns can change the type: two bishops against a knight are 17 here, but 13 in
    // materialCases, where the knight's side has three pawns. Numbers are also shared, as 12
    // covers two bishops against one bishop and against a bare king.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 5},
        {"4k3/4p3/8/8/8/8/8/4K3 w - - 0 1", 6},
        {"4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", 7},
        {"4k3/8/8/8/8/8/P7/2B1K3 w - - 0 1", 1},
        {"4k3/7p/8/8/8/8/P7/2B1K3 w - - 0 1", 2},
        {"4kb2/8/8/8/8/8/PP6/2B1K3 w - - 0 1", 15},
        {"4kbn1/8/8/8/8/8/P7/2B1K3 w - - 0 1", 15},  // black knights are not looked at
        {"4kb2/8/8/8/8/8/PPP5/2B1K3 w - - 0 1", 18}, // three pawns: no longer 15
        {"2b1k3/7p/8/8/8/8/8/4K3 w - - 0 1", 3},
        {"2b1k3/7p/8/8/8/8/P7/4K3 w - - 0 1", 4},
        {"2b1k3/7p/8/8/8/8/8/4KB2 w - - 0 1", 16},
        {"4k3/7p/8/8/8/8/8/2B1KB2 w - - 0 1", 8},
        {"2b1kb2/8/8/8/8/8/P7/4K3 w - - 0 1", 9},
        {"4kn2/8/8/8/8/8/8/2B1K3 w - - 0 1", 10},
        {"4kb2/8/8/8/8/8/8/1N2K3 w - - 0 1", 11},
        {"4kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 12},
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 12},
        {"4kn2/7p/8/8/8/8/8/2B1KN2 w - - 0 1", 13},
        {"2b1kn2/8/8/8/8/8/P7/4KN2 w - - 0 1", 14},
        {"4kn2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 17},
        {"2b1kb2/8/8/8/8/8/8/1N2K3 w - - 0 1", 18},
        {"4kn2/7p/8/8/8/8/8/4K3 w - - 0 1", 19},
        {"4k3/8/8/8/8/8/7P/4KN2 w - - 0 1", 20},
        {"4k3/8/8/8/8/8/6PP/4KN2 w - - 0 1", 0}, // two pawns
        {"4k3/8/8/8/8/8/8/R1B1K3 w - - 0 1", 0}, // a rook on the board
        {"4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", 0},
    };
    for (const Case& c : cases) {
        // These rows have no name, so the position itself identifies a failure.
        SCOPED_TRACE(c.fen);
        EvalSetup setup(c.fen);
        EXPECT_EQ(setup.material().endgameType, c.type);
    }
}

// Neither kings nor pawns count as pieces here. Rook, knight and bishop beside a king are three,
// and eight pawns don't lift a side over the limit, as the two minors for a rook in materialCases
// show.
TEST(Material, FewPiecesWhenEitherSideHasFewerThanFourPieces) {
    struct Case {
        const char* fen;
        bool few;
    };
    // Four pieces each is the smallest army that leaves the flag clear; the next two rows take one
    // piece from black, then from white, to show that one short side is enough.
    const Case cases[] = {
        {"rnbqk3/pppppppp/8/8/8/8/PPPPPPPP/RNB1K1N1 w - - 0 1", false},
        {"rnb1k3/8/8/8/8/8/8/RNB1K1N1 w - - 0 1", true},
        {"rnbqk3/8/8/8/8/8/8/RNB1K3 w - - 0 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ((EvalSetup(c.fen).material().flags & FewPieces) != 0, c.few);
    }
}

} // namespace
} // namespace vardle::testing
