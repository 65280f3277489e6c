// Ordering shared by the generators.
#pragma once

#include "board/types.h"

#include <cstdint>
#include <utility>

namespace vardle {

// Stable bubble sort, highest score first: neighbours swap only when the later score is
// strictly higher, so equal scores keep generation order.
inline void sortByScore(Move* moves, int16_t* scores, int count) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < count; ++i) {
            if (scores[i + 1] > scores[i]) {
                std::swap(scores[i], scores[i + 1]);
                std::swap(moves[i], moves[i + 1]);
                swapped = true;
            }
        }
        --count;
    }
}

} // namespace vardle
