// The pawn and king-pawn records of a position computed on their own, and square sets as text
// and in their colour-mirrored image.
#pragma once

#include "eval_fixture.h"

#include <bit>
#include <string>

namespace vardle::testing {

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

// "d3 d4": files a to h, each from rank 1 up; "-" when the set is empty.
inline std::string squaresText(Bitboard set) {
    std::string text;
    for (; set; set &= set - 1) {
        const int bit = std::countr_zero(set);
        if (!text.empty()) text += ' ';
        text += char('a' + (bit >> 3));
        text += char('1' + (bit & 7));
    }
    return text.empty() ? "-" : text;
}

// The set with every file turned upside down (byte f holds the ranks of file f).
inline Bitboard mirrorSet(Bitboard set) {
    Bitboard mirrored = 0;
    for (int bit = 0; bit < 64; ++bit)
        if (set >> bit & 1) mirrored |= Bitboard(1) << ((bit & ~7) | (7 - (bit & 7)));
    return mirrored;
}

} // namespace vardle::testing
