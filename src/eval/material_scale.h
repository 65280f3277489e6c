// How much the pieces left to a defender matter: passed pawns, rooks and pins are worth more
// when the defender has little material. Indexed by the defender's (or owner's) material index.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace vardle {

// clang-format off
constexpr std::array<int16_t, 32> MaterialScale = {
//  0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15
   16, 16, 16, 16, 15, 14, 13, 12, 12, 11, 11, 11, 11, 10, 10, 10,
//  16  17  18  19  20  21  22  23  24  25  26  27  28  29  30  31
   10, 10,  9,  9,  9,  9,  9,  8,  8,  8,  8,  8,  8,  8,  7,  7,
};
// clang-format on

// The scale of a material index; indexes beyond the table take its last entry.
constexpr int materialScale(int materialIndex) {
    return MaterialScale[std::clamp(materialIndex, 0, int(MaterialScale.size()) - 1)];
}

} // namespace vardle
