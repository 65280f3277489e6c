// Board geometry seen from one side: ranks counted toward that side's promotion rank, steps
// given as files to the right and ranks forward. The white and black forms of a rule are then
// one template on the colour.
#pragma once

#include "board/types.h"

namespace vardle {

// One rank toward the side's promotion rank.
template <Colour Us> constexpr int Forward = Us == White ? 1 : -1;

// The square step that goes the given number of files to the right and ranks forward.
template <Colour Us> constexpr int step(int files, int ranks) {
    return 16 * files + Forward<Us> * ranks;
}

// 0 on the side's own back rank, 7 on its promotion rank.
template <Colour Us> constexpr int relativeRank(Square s) {
    return Us == White ? rankOf(s) : 7 - rankOf(s);
}

// The square on a file and a rank counted from the side's own back rank.
template <Colour Us> constexpr Square relativeSquare(int file, int rank) {
    return makeSquare(file, Us == White ? rank : 7 - rank);
}

// Score of the side turned into white's terms.
template <Colour Us> constexpr int forWhite(int score) {
    return Us == White ? score : -score;
}

} // namespace vardle
