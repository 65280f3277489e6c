// Loading the search board: piece lists, castling rights, the en passant square, keys, the
// pawn summary, and what happens to text or host boards the board cannot take.
#include "board/consistency.h"
#include "support/board_fixture.h"
#include "support/board_helpers.h"

#include <cstring>
#include <memory>
#include <string>

namespace vardle {
namespace {

using testing::boardFromFEN;
using testing::listText;
using testing::snapshot;
using testing::snapshotDifference;
using testing::sq;

constexpr const char* StartFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(LoadFEN, StartPositionRecordsAndTotals) {
    CVBoard board; // constructed at the start position
    EXPECT_EQ(listText(board, White),
              "Pd2 Pe2 Pc2 Pf2 Pb2 Pg2 Pa2 Ph2 Nb1 Bc1 Bf1 Ng1 Ra1 Rh1 Qd1 Ke1");
    EXPECT_EQ(listText(board, Black),
              "pd7 pe7 pc7 pf7 pb7 pg7 pa7 ph7 nb8 bc8 bf8 ng8 ra8 rh8 qd8 ke8");
    // The list runs through the records in index order.
    for (Colour c : {White, Black}) {
        int index = c * 16;
        for (const PieceRecord* r = board.listHead[c]; r; r = r->next)
            EXPECT_EQ(board.recordIndex(r), index++);
        EXPECT_EQ(board.recordIndex(board.kingRecord[c]), c * 16 + 15);
    }
    EXPECT_EQ(board.kingSquare[White], sq("e1"));
    EXPECT_EQ(board.kingSquare[Black], sq("e8"));
    EXPECT_EQ(board.pieces(Pawn), 0x00FF);
    EXPECT_EQ(board.pieces(Rook | BlackBit), 0x3000);
    EXPECT_EQ(board.pState->castleRights, 15);
    EXPECT_EQ(board.pState->epSquare, 0);
    EXPECT_EQ(board.pState->balance, 0);
    EXPECT_EQ(board.pState->material[White], 4401);
    EXPECT_EQ(board.pState->material[Black], 4401);
    EXPECT_EQ(board.pState->nPieces[White], 16);
    EXPECT_EQ(board.pState->nPieces[Black], 16);
    EXPECT_EQ(board.side, White);
    EXPECT_EQ(board.ply, 0);
    EXPECT_EQ(board.nNodes, 0u);
    EXPECT_EQ(checkConsistency(board), "");
}

TEST(LoadFEN, EqualPiecesOrderedByAdvance) {
    // Pawns nearer promotion first (ties in scan order); bishops and knights in scan order.
    auto board = boardFromFEN("4k3/p2p4/1p6/7p/8/8/1P2P1P1/1N2KB1N w - - 0 1");
    EXPECT_EQ(listText(*board, White), "Pe2 Pb2 Pg2 Nb1 Bf1 Nh1 Ke1");
    EXPECT_EQ(listText(*board, Black), "pd7 ph5 pb6 pa7 ke8");
}

TEST(LoadFEN, CastlingRightsNeedKingAndRookAtHome) {
    struct Case {
        const char* fen;
        CastleRights rights;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 15},
        {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq -", 14},  // h1 rook missing
        {"r3k2r/8/8/8/8/8/8/4K2R w KQkq -", 13},  // a1 rook missing
        {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq -", 12}, // king off e1
        {"r3k3/8/8/8/8/8/8/R3K2R w KQkq -", 11},  // h8 rook missing
        {"4k2r/8/8/8/8/8/8/R3K2R w KQkq -", 7},   // a8 rook missing
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq -", 9},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - -", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KxQ? -", 3},  // other characters are ignored
        {"r3k2r/8/8/8/8/8/8/r3K2R w KQkq -", 13}, // a black rook on a1 does not count
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->pState->castleRights, c.rights) << c.fen;
        EXPECT_EQ(checkConsistency(*board), "") << c.fen;
    }
}

// An en passant square is kept only when the side to move can capture onto it; anything else
// would later make the capture take a pawn that is not there.
TEST(LoadFEN, EnPassantSquareKeptOnlyWhenACaptureIsPossible) {
    struct Case {
        const char* fen;
        Square kept;
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 0x35},
        {"4k3/8/8/pP6/8/8/8/4K3 w - a6", 0x05},
        {"4k3/8/8/6Pp/8/8/8/4K3 w - h6", 0x75},
        {"4k3/8/8/Pp6/8/8/8/4K3 w - b6", 0x15},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 0x32},
        {"4k3/8/8/8/Pp6/8/8/4K3 b - a3", 0x02},
        {"4k3/8/8/8/6pP/8/8/4K3 b - h3", 0x72},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - e6", 0},  // no black pawn in front of it
        {"4k3/8/8/3p4/8/8/8/4K3 w - d6", 0},   // no white pawn beside the black one
        {"4k3/8/8/3p1P2/8/8/8/4K3 w - d6", 0}, // a white pawn, but not beside
        {"4k3/8/8/3pP3/8/8/8/4K3 b - d6", 0},  // wrong rank for the side to move
        {"4k3/8/8/8/3Pp3/8/8/4K3 w - d3", 0},
        {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6", 0}, // the square is occupied
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d9", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - z6", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d", 0},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->pState->epSquare, c.kept) << c.fen;
        EXPECT_EQ(checkConsistency(*board), "") << c.fen; // keys include the square only if kept
    }
}

TEST(LoadFEN, RefusesPositionsTheBoardCannotHoldAndKeepsTheOldOne) {
    const char* refused[] = {
        "",
        "8/8/8/8/8/8/8/8 w - -",
        "4k3/8/8/8/8/8/8/8 w - -",
        "4k3/8/8/8/8/8/8/3KK3 w - -",
        "4k3/8/8/8/8/P7/PPPPPPPP/RNBQKBNR w - -", // seventeen white men
        "P3k3/8/8/8/8/8/8/4K3 w - -",             // pawn on the last rank
        "4k3/8/8/8/8/8/8/p3K3 b - -",
        "rnbqkbnr/pppppppp",
        "////////",
        "88888888/8 w",
    };
    auto board = boardFromFEN("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    const testing::BoardSnapshot before = snapshot(*board);
    for (const char* fen : refused) {
        EXPECT_FALSE(board->loadFEN(fen)) << fen;
        EXPECT_EQ(snapshotDifference(before, snapshot(*board)), "") << fen;
    }
    EXPECT_FALSE(board->loadFEN(nullptr));
    EXPECT_EQ(snapshotDifference(before, snapshot(*board)), "");
}

// Every prefix of a FEN is read from a buffer of exactly its size, so a read past the end is
// caught by the address sanitizer; a prefix either loads a sound board or leaves the old one.
TEST(LoadFEN, TruncatedTextNeverReadsPastItsEnd) {
    const std::string fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
        "8/8/8/8/8/8/8/4K2k b - - 0 1",
        "rnbqkbnr/pppppppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3",
    };
    CVBoard board;
    for (const std::string& fen : fens) {
        for (size_t n = 0; n <= fen.size(); ++n) {
            std::unique_ptr<char[]> text(new char[n + 1]);
            std::memcpy(text.get(), fen.data(), n);
            text[n] = '\0';
            const testing::BoardSnapshot before = snapshot(board);
            if (board.loadFEN(text.get()))
                ASSERT_EQ(checkConsistency(board), "") << text.get();
            else
                ASSERT_EQ(snapshotDifference(before, snapshot(board)), "") << text.get();
        }
    }
}

TEST(LoadFEN, OverlongRanksStayOnTheBoard) {
    const char* fens[] = {
        "rnbqkbnrrrrrrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "4k3/8/8/8/8/8/8/4K3NNNNNNNNNNNNNNNNNNNN w - -",
        "4k3/17/8/8/8/8/8/4K3 w - -",
        "4k3/8/8/8/8/8/8/4K3/PPPP/pppp w - -",
    };
    for (const char* fen : fens) {
        CVBoard board;
        if (board.loadFEN(fen)) {
            EXPECT_EQ(checkConsistency(board), "") << fen;
        }
        for (int s = 0; s < 128; ++s) {
            if (!onBoard(s)) {
                ASSERT_LE(board.squares[s], NoRecord) << fen; // the index map
            }
        }
    }
}

// The host board arrives as a 0x88 array; the same position gives the same board either way.
TEST(LoadPosition, AgreesWithLoadFEN) {
    const char* fens[] = {
        StartFEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
        "4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1",
    };
    for (const char* fen : fens) {
        auto fromText = boardFromFEN(fen);
        uint8_t host[128];
        for (int s = 0; s < 128; ++s) host[s] = onBoard(s) ? fromText->squares[s] : Border;
        CVBoard fromHost;
        ASSERT_TRUE(fromHost.loadPosition(host, fromText->side, fromText->pState->castleRights,
                                          fromText->pState->epSquare))
            << fen;
        EXPECT_EQ(snapshotDifference(snapshot(*fromText), snapshot(fromHost)), "") << fen;
        EXPECT_EQ(checkConsistency(fromHost), "") << fen;
    }
}

TEST(LoadPosition, KeepsOnlyRightsAndSquareThatFitTheMen) {
    auto reference = boardFromFEN("4k3/8/8/3pP3/8/8/8/4K2R w - - 0 1");
    uint8_t host[128];
    for (int s = 0; s < 128; ++s) host[s] = onBoard(s) ? reference->squares[s] : Border;

    struct Case {
        CastleRights rights;
        Square ep;
        CastleRights keptRights;
        Square keptEp;
    };
    const Case cases[] = {
        {15, 0x35, 1, 0x35}, // only white's king side has its rook
        {2, 0x45, 0, 0},     // no a1 rook; e6 has no pawn in front of it
        {1, 0x32, 1, 0},     // a third-rank square with white to move
        {0, 0x88, 0, 0},     // off the board
    };
    for (const Case& c : cases) {
        CVBoard board;
        ASSERT_TRUE(board.loadPosition(host, White, c.rights, c.ep));
        EXPECT_EQ(board.pState->castleRights, c.keptRights);
        EXPECT_EQ(board.pState->epSquare, c.keptEp);
        EXPECT_EQ(board.pState->fiftyMoves, 0);
        EXPECT_EQ(checkConsistency(board), "");
    }
}

TEST(LoadPosition, RefusesBoardsItCannotHold) {
    uint8_t host[128];
    for (int s = 0; s < 128; ++s) host[s] = onBoard(s) ? Empty : Border;
    CVBoard board;
    const testing::BoardSnapshot before = snapshot(board);
    EXPECT_FALSE(board.loadPosition(host, White, 0, 0)); // no kings
    host[sq("e1")] = King;
    host[sq("e8")] = King | BlackBit;
    EXPECT_FALSE(board.loadPosition(host, 2, 0, 0)); // no such side
    host[sq("d4")] = Border;
    EXPECT_FALSE(board.loadPosition(host, White, 0, 0)); // a border code on the board
    host[sq("d4")] = InvalidPiece;
    EXPECT_FALSE(board.loadPosition(host, White, 0, 0));
    EXPECT_EQ(snapshotDifference(before, snapshot(board)), "");
    host[sq("d4")] = Empty;
    EXPECT_TRUE(board.loadPosition(host, Black, 0, 0));
    EXPECT_EQ(checkConsistency(board), "");
}

TEST(ResetForRoot, SetsTheCheckFlagAndClearsKillers) {
    struct Case {
        const char* fen;
        bool inCheck;
    };
    const Case cases[] = {
        {StartFEN, false},
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/r3K3 b - - 0 1", false}, // the attacked king is not to move
        {"4k3/8/5N2/8/8/8/8/4K3 b - - 0 1", true},
        {"4k3/3P4/8/8/8/8/8/4K3 b - - 0 1", true},
        {"4k3/4P3/8/8/8/8/8/4K3 b - - 0 1", false}, // a pawn below the king does not attack it
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->inCheck(), c.inCheck) << c.fen;
    }

    CVBoard board;
    for (int i = 0; i < MaxPlyRecords; ++i) board.pFirstPly[i].killer = WhiteCastleShort;
    board.resetForRoot();
    for (int i = 0; i < MaxPlyRecords - 1; ++i) EXPECT_EQ(board.pFirstPly[i].killer, NoMove) << i;
}

TEST(ClearCaches, EmptiesHistoryKillersAndPawnCache) {
    CVBoard board;
    board.historyTable[0x52 * 128 + 0x60] = 99;
    board.pFirstPly[3].killer = WhiteCastleShort;
    ASSERT_NE(board.pPawnCache->probe(board.pState->pawnKey), nullptr);
    board.clearCaches();
    EXPECT_EQ(board.historyValue(0x52, White, 0x60), 0u);
    EXPECT_EQ(board.pFirstPly[3].killer, NoMove);
    EXPECT_EQ(board.pPawnCache->probe(board.pState->pawnKey), nullptr);
    // The summary of the current position is still there.
    EXPECT_EQ(checkConsistency(board), "");
}

TEST(PawnSummary, PassedFiles) {
    struct Case {
        const char* fen;
        uint8_t whitePassed;
        uint8_t blackPassed;
    };
    const Case cases[] = {
        {"4k3/2p5/8/4P3/8/8/8/4K3 w - -", 0x10, 0x04},
        {"4k3/2p5/3p4/4P3/8/8/8/4K3 w - -", 0x00, 0x04}, // d6 stands beyond e5
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", 0x10, 0x08},    // level pawns pass each other
        {"4k3/8/7p/P7/8/8/8/4K3 w - -", 0x01, 0x80},     // no file beyond a or h
        {"4k3/8/6p1/8/7P/8/8/4K3 w - -", 0x00, 0x00},
        {"4k3/8/8/4P3/8/3p4/4P3/4K3 w - -", 0x10, 0x00}, // the front pawn decides for white
        {"4k3/8/8/8/8/8/8/4K3 w - -", 0x00, 0x00},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->pPly->pawns.passedFiles[White], c.whitePassed) << c.fen;
        EXPECT_EQ(board->pPly->pawns.passedFiles[Black], c.blackPassed) << c.fen;
    }
}

TEST(PawnSummary, FrontRearAndMarkers) {
    auto board = boardFromFEN("4k3/1P6/3p4/4P3/8/3p4/4P1p1/4K3 w - -");
    const PawnSummary& p = board->pPly->pawns;
    EXPECT_EQ(p.nPawns[White], 3);
    EXPECT_EQ(p.nPawns[Black], 3);
    EXPECT_EQ(p.files[White], 0x12);
    EXPECT_EQ(p.files[Black], 0x48);
    EXPECT_EQ(p.pawns[White], SquareBit[sq("b7")] | SquareBit[sq("e5")] | SquareBit[sq("e2")]);
    EXPECT_EQ(p.front[White][4], sq("e5"));
    EXPECT_EQ(p.rear[White][4], sq("e2"));
    EXPECT_EQ(p.front[Black][3], sq("d3"));
    EXPECT_EQ(p.rear[Black][3], sq("d6"));
    // Files without pawns hold the fixed markers, not a square of that file.
    EXPECT_EQ(p.front[White][5], 7);
    EXPECT_EQ(p.rear[White][5], 7);
    EXPECT_EQ(p.front[Black][5], 0);
    EXPECT_EQ(p.rear[Black][5], 0);
    EXPECT_EQ(p.advancedFiles[White], 0x02);
    EXPECT_EQ(p.advancedFiles[Black], 0x40);
}

TEST(PawnSummary, ClearRearFiles) {
    struct Case {
        const char* fen;
        uint8_t whiteClear;
        uint8_t blackClear;
    };
    const Case cases[] = {
        {"4k3/8/4p3/8/4P3/8/8/4K3 w - -", 0x10, 0x10}, // facing pawns
        {"4k3/8/4P3/8/4p3/8/8/4K3 w - -", 0x00, 0x00}, // pawns that have passed each other
        {"4k3/8/8/8/4P3/8/8/4K3 w - -", 0x10, 0x00},
        {"4k3/8/4p3/8/8/8/8/4K3 w - -", 0x00, 0x10},
        {"4k3/8/4p3/4P3/8/8/4P3/4K3 w - -", 0x10, 0x10},
    };
    for (const Case& c : cases) {
        auto board = boardFromFEN(c.fen);
        EXPECT_EQ(board->pPly->pawns.clearRearFiles[White], c.whiteClear) << c.fen;
        EXPECT_EQ(board->pPly->pawns.clearRearFiles[Black], c.blackClear) << c.fen;
    }
}

} // namespace
} // namespace vardle
