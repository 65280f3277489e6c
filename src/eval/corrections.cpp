// Final corrections of the evaluation.
#include "eval/corrections.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vardle {

namespace {

// Hundredths of the score kept, by the number of men (2..5) of the side ahead, for a balance
// above 200 and for a balance of at most 200. Whole hundredths rather than fractions: 0.6 has
// no exact binary form, and a 32-bit x86 build that multiplies on the x87 unit in extended
// precision found 505 x 0.6 a hair below 303 and truncated it to 302, so the 32-bit library
// searched another tree. score x n / 100 in integers is the exact product, truncated, on every
// processor.
constexpr std::array<int, 4> BishopPercentWide = {60, 80, 90, 95};
constexpr std::array<int, 4> BishopPercentNarrow = {45, 65, 80, 90};

} // namespace

int16_t applyCannotWin(int16_t score, bool whiteCannotWin, bool blackCannotWin, int16_t drawFloor) {
    if (whiteCannotWin && blackCannotWin) return 0;
    if (whiteCannotWin && score > 0) return int16_t(-drawFloor);
    if (blackCannotWin && score < 0) return drawFloor;
    return score;
}

int16_t scaleForOppositeBishops(int16_t score, int balance, int menWhite, int menBlack) {
    if (std::abs(balance) > 400) return score;
    int men = balance > 0 ? menWhite : balance < 0 ? menBlack : std::max(menWhite, menBlack);
    men = std::clamp(men, 2, 5);
    const int percent =
        std::abs(balance) > 200 ? BishopPercentWide[men - 2] : BishopPercentNarrow[men - 2];
    // Integer division truncates toward zero: -17 x 45 / 100 is -7, not -8.
    return int16_t(score * percent / 100);
}

} // namespace vardle
