// Board geometry seen from one side: ranks counted toward that side's promotion rank, steps
// given as files to the right and ranks forward. The white and black forms of a pawn or king
// rule are then one template on the colour.
#pragma once

#include "board/types.h"

namespace vardle {

// One rank toward the side's promotion rank.
template <Colour Us> constexpr int Up = Us == White ? 1 : -1;

// The square step that goes the given number of files to the right and ranks forward.
template <Colour Us> constexpr int step(int files, int ranks) {
    return 16 * files + Up<Us> * ranks;
}

// 0 on the side's own back rank, 7 on its promotion rank.
template <Colour Us> constexpr int relativeRank(int square) {
    return Us == White ? rankOf(Square(square)) : 7 - rankOf(Square(square));
}

// Score of the side turned into white's terms.
template <Colour Us> constexpr int forWhite(int score) {
    return Us == White ? score : -score;
}

// King steps between two squares.
constexpr int distance(int a, int b) {
    const int files = (a >> 4) - (b >> 4), ranks = (a & 15) - (b & 15);
    const int df = files < 0 ? -files : files, dr = ranks < 0 ? -ranks : ranks;
    return df > dr ? df : dr;
}

} // namespace vardle
