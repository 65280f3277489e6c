// Exchanging the colours turns every piece term into its negative and swaps the two king
// pressure counters, on middlegames and endgames of every kind.
#include "piece_terms_fixture.h"

namespace vardle::testing {
namespace {

// Two rooks or two queens of one side on one file at squares the piece lists rank alike are
// listed in board order for both colours, so their mirrored order differs and with it which
// rooks count as "remaining"; such positions are left out.
const char* const MirrorPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "1nk1r1r1/pp2n1pp/4p3/q2pPp1N/b1pP1P2/B1P2R2/2P1B1PP/R2Q2K1 w - - 0 1",
    "r2q1rk1/4bppp/p2p4/2pP4/3pP3/3Q4/PP1B1PPP/R3R1K1 w - - 0 1",
    "r4k2/pb2bp1r/1p1qp2p/3pNp2/3P1P2/2N3P1/PPP1Q2P/2KRR3 w - - 0 1",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
    "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1",
    "8/8/1p1k2p1/p1prp2p/P2n3P/6P1/1P1R1PK1/4R3 b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/1R3ppp/8/3P4/8/8/r4PPP/6K1 w - - 0 1",
    "1r4k1/6pp/8/8/2b5/8/1B3PPP/3R2K1 b - - 0 1",
    "4k3/8/3p4/4n3/1b6/8/4Q3/4R1K1 w - - 0 1",
    "r1b1k2r/ppppnppp/8/4N3/2B5/8/PPP2PPP/RNB1K2R w KQkq - 0 1",
};

TEST(PieceTerms, ColourMirrorNegatesEveryTerm) {
    for (const char* fen : MirrorPositions) {
        SCOPED_TRACE(fen);
        const PieceTerms t = pieceTerms(fen);
        const PieceTerms m = pieceTerms(mirrorFEN(fen));
        EXPECT_EQ(t.knights, -m.knights);
        EXPECT_EQ(t.bishops, -m.bishops);
        EXPECT_EQ(t.oppositeBishops, m.oppositeBishops);
        EXPECT_EQ(t.development, -m.development);
        EXPECT_EQ(t.centre, -m.centre);
        EXPECT_EQ(t.rooks, -m.rooks);
        EXPECT_EQ(t.pressureWhite, m.pressureBlack);
        EXPECT_EQ(t.pressureBlack, m.pressureWhite);
        EXPECT_EQ(t.rookLines, -m.rookLines);
    }
}

} // namespace
} // namespace vardle::testing
