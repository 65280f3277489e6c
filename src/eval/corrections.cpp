// Final corrections of the evaluation.
#include "eval/corrections.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vardle {

namespace {

// Factor by the number of men (2..5) of the side ahead, for a balance above 200 and for a
// balance of at most 200.
constexpr std::array<double, 4> BishopFactorWide = {0.6, 0.8, 0.9, 0.95};
constexpr std::array<double, 4> BishopFactorNarrow = {0.45, 0.65, 0.8, 0.9};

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
    double factor =
        std::abs(balance) > 200 ? BishopFactorWide[men - 2] : BishopFactorNarrow[men - 2];
    // The conversion to an integer truncates toward zero.
    return int16_t(double(score) * factor);
}

} // namespace vardle
