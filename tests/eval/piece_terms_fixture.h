// The piece terms of the evaluation run one by one on a position, with the pawn records they
// read worked out here from the pawns on the board, so that these tests stand apart from the
// pawn-structure code.
#pragma once

#include "eval_fixture.h"

#include <string>

namespace vardle::testing {

// Open files, passed pawns, square colours and holes, as the pawn records define them.
inline void fillPawnRecords(CEvaluator& e) {
    const CVBoard& b = *e.board;
    const PawnSummary& summary = b.pPly->pawns;
    PawnRecord pawns{};
    KingPawnRecord kingPawn{};
    auto pawnOn = [&](Colour c, int file, int rank) {
        return file >= 0 && file < 8 && b.squares[makeSquare(file, rank)] == pieceOf(c, Pawn);
    };
    for (int file = 0; file < 8; ++file) {
        const bool whitePawns = summary.files[White] >> file & 1;
        const bool blackPawns = summary.files[Black] >> file & 1;
        kingPawn.fileFlags[file] = uint8_t((whitePawns ? 0 : 1) | (blackPawns ? 0 : 2));
        if (summary.passedFiles[White] >> file & 1)
            pawns.passedWhite |= SquareBit[summary.front[White][file]];
        if (summary.passedFiles[Black] >> file & 1)
            pawns.passedBlack |= SquareBit[summary.front[Black][file]];
        for (int rank = 0; rank < 8; ++rank) {
            const bool dark = (file + rank) % 2 == 0;
            if (pawnOn(White, file, rank)) ++(dark ? pawns.whiteOnDark : pawns.whiteOnLight);
            if (pawnOn(Black, file, rank)) ++(dark ? pawns.blackOnDark : pawns.blackOnLight);
        }
        // Ranks 2..4 for white, 7..5 for black: a hole when no own pawn stands there and no
        // pawn of a neighbouring file is still behind it.
        for (int step = 1; step <= 3; ++step) {
            bool whiteGuard = false, blackGuard = false;
            for (int behind = 1; behind < step; ++behind)
                for (int side : {file - 1, file + 1}) {
                    whiteGuard |= pawnOn(White, side, behind);
                    blackGuard |= pawnOn(Black, side, 7 - behind);
                }
            if (!pawnOn(White, file, step) && !whiteGuard)
                pawns.whiteHoles |= SquareBit[makeSquare(file, step)];
            if (!pawnOn(Black, file, 7 - step) && !blackGuard)
                pawns.blackHoles |= SquareBit[makeSquare(file, 7 - step)];
        }
    }
    e.pawns = pawns;
    e.kingPawn = kingPawn;
}

struct PieceTerms {
    int knights, bishops, development, centre, rooks, queens, rookLines;
    uint32_t pressureWhite, pressureBlack;
    int oppositeBishops;
};

struct PieceTermsSetup : EvalSetup {
    explicit PieceTermsSetup(const std::string& fen) : EvalSetup(fen.c_str()) {
        evaluator->mat = material();
        fillPawnRecords(*evaluator);
    }

    // Every term in the order the evaluation calls them, from a clean working state.
    PieceTerms run() {
        CEvaluator& e = *evaluator;
        e.bOppositeBishops = 0;
        e.nKingAttackWhite = e.nKingAttackBlack = 0;
        e.whiteRookRanks = e.blackRookRanks = e.whiteKingRank = e.blackKingRank = 0;
        e.whiteRookFiles = e.blackRookFiles = e.whiteKingFile = e.blackKingFile = 0;
        PieceTerms t{};
        t.knights = e.evalKnights();
        t.bishops = e.evalBishops();
        t.oppositeBishops = e.bOppositeBishops;
        t.rooks = e.evalRooks();
        t.queens = e.evalQueens();
        t.pressureWhite = e.nKingAttackWhite;
        t.pressureBlack = e.nKingAttackBlack;
        t.development = e.evalDevelopment();
        t.centre = e.evalCentreControl();
        t.rookLines = e.evalRookLines();
        return t;
    }
};

inline PieceTerms pieceTerms(const std::string& fen) {
    return PieceTermsSetup(fen).run();
}

} // namespace vardle::testing
