// A board with an evaluator attached, the evaluation's records and piece terms worked out one
// at a time, and the colour-mirrored twin of a FEN and of a square set.
#pragma once

#include "board/text.h"
#include "eval/evaluator.h"
#include "support/board_fixture.h"
#include "support/mirror_fen.h"

#include <memory>
#include <string>

namespace vardle::testing {

struct EvalSetup {
    std::unique_ptr<CVBoard> board;
    std::unique_ptr<CEvaluator> evaluator;

    explicit EvalSetup(const char* fen) : board(boardFromFEN(fen)) {
        evaluator = std::make_unique<CEvaluator>(board.get());
        evaluator->resizeTables(1024, 256);
    }

    int16_t evaluate() {
        int16_t out = 12345;
        int16_t result = evaluator->evaluate(-32000, 32000, &out);
        EXPECT_EQ(result, out);
        return result;
    }

    MaterialRecord material() const {
        MaterialRecord record{};
        evaluator->computeMaterial(&record);
        return record;
    }
};

inline PawnRecord pawnRecord(EvalSetup& setup) {
    PawnRecord record{};
    setup.evaluator->computePawnStructure(&record);
    return record;
}

// Needs the pawn record of the same position in the evaluator, as the evaluation has it.
inline KingPawnRecord kingPawnRecord(EvalSetup& setup) {
    setup.evaluator->computePawnStructure(&setup.evaluator->pawns);
    KingPawnRecord record{};
    setup.evaluator->computeKingPawn(&record);
    return record;
}

struct PieceTerms {
    int knights, bishops, development, centre, rooks, queens, rookLines;
    uint32_t pressureWhite, pressureBlack;
    int oppositeBishops;
};

// The piece terms run on their own, with the material and pawn records of the position in the
// evaluator; a test may change the records before running them.
struct PieceTermsSetup : EvalSetup {
    explicit PieceTermsSetup(const std::string& fen) : EvalSetup(fen.c_str()) {
        evaluator->mat = material();
        evaluator->pawns = pawnRecord(*this);
        evaluator->kingPawn = kingPawnRecord(*this);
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

// The set with every file turned upside down (byte f holds the ranks of file f).
inline Bitboard mirrorSet(Bitboard set) {
    Bitboard mirrored = 0;
    for (int bit = 0; bit < 64; ++bit)
        if (set >> bit & 1) mirrored |= Bitboard(1) << ((bit & ~7) | (7 - (bit & 7)));
    return mirrored;
}

// A position and what one piece term gives it.
struct TermCase {
    const char* fen;
    int expected;
};

// One piece term, picked out of PieceTerms by term, on the position and on its colour mirror
// (same value, opposite sign).
template <typename Term> void expectBothColours(const TermCase& c, Term term) {
    SCOPED_TRACE(c.fen);
    EXPECT_EQ(term(pieceTerms(c.fen)), c.expected);
    const std::string mirrored = mirrorFEN(c.fen);
    SCOPED_TRACE(mirrored);
    EXPECT_EQ(term(pieceTerms(mirrored)), -c.expected);
}

} // namespace vardle::testing
