// How much deeper a check is searched, by how forced the reply is.
#pragma once

#include <array>
#include <cstdint>

namespace vardle {

// What the check-evasion extension reads of a node in check.
struct CheckShape {
    int nEvasions;
    int nGoodEvasions;
    int nNeutralEvasions;
    int nSafeKingSquares;
    bool bDoubleCheck;
    bool bCheckerSafe; // the piece that just moved cannot be won
};

// The class code of a check: the sum of its bits.
constexpr int checkClass(const CheckShape& c) {
    return (c.nEvasions == 1 ? 1 : 0) + (c.nGoodEvasions == 0 ? 2 : 0) +
           (c.nNeutralEvasions < 3 ? 4 : 0) + (c.nNeutralEvasions == 0 ? 8 : 0) +
           (c.bDoubleCheck ? 16 : 0) + (c.bCheckerSafe ? 32 : 0) +
           (c.nSafeKingSquares == 0 ? 64 : 0);
}

// Depth points by class code, eight codes a row.
// clang-format off
constexpr std::array<int16_t, 128> CheckEvasionExtension = {
    32,  0, 128, 128,  80,   0, 128, 128, //   0-7
     0,  0,   0,   0,  48, 128,   0,   0, //   8-15
   128,  0, 192, 256, 160,   0, 256, 256, //  16-23
     0,  0,   0,   0, 128, 256,   0,   0, //  24-31
    48,  0, 100, 256,  96,   0, 112, 144, //  32-39
     0,  0,   0,   0,  96, 192,   0,   0, //  40-47
   256,  0, 256, 256, 256,   0, 256, 256, //  48-55
     0,  0,   0,   0, 256, 256,   0,   0, //  56-63
    32,  0, 128, 128,  64,   0, 128, 128, //  64-71
     0,  0,   0,   0,  64, 128, 128, 128, //  72-79
   128,  0, 192, 256, 160,   0, 256, 256, //  80-87
     0,  0,   0,   0, 128, 256, 256, 256, //  88-95
    48,  0,  85, 256,  96,   0, 128, 160, //  96-103
     0,  0,   0,   0,  96, 192, 192, 256, // 104-111
   256,  0, 256, 256, 256,   0, 256, 256, // 112-119
     0,  0,   0,   0, 256, 256, 256, 256, // 120-127
};
// clang-format on

} // namespace vardle
