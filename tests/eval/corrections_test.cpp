// The corrections applied to the summed score: the cannot-win rule and the opposite-coloured
// bishops.
#include "eval/corrections.h"

#include <gtest/gtest.h>

namespace vardle {
namespace {

TEST(CannotWin, FlagsAndFloor) {
    struct Case {
        int16_t score;
        bool whiteCannotWin;
        bool blackCannotWin;
        int16_t floor;
        int16_t expected;
    };
    const Case cases[] = {
        {250, true, true, 30, 0},     {-250, true, true, 30, 0},      {0, true, true, 0, 0},
        {250, true, false, 0, 0},     {250, true, false, 30, -30},    {-250, true, false, 30, -250},
        {-250, false, true, 0, 0},    {-250, false, true, 40, 40},    {250, false, true, 40, 250},
        {250, false, false, 40, 250}, {-250, false, false, 40, -250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.score << " " << c.whiteCannotWin << " "
                                          << c.blackCannotWin << " " << c.floor);
        EXPECT_EQ(applyCannotWin(c.score, c.whiteCannotWin, c.blackCannotWin, c.floor), c.expected);
    }
}

TEST(OppositeBishops, FactorTruncatesTowardZero) {
    struct Case {
        int16_t score;
        int balance;
        int menWhite;
        int menBlack;
        int16_t expected;
    };
    const Case cases[] = {
        {17, 0, 2, 2, 7},        // 0.45 x 17 = 7.65
        {-17, 0, 2, 2, -7},      // not -8
        {100, 100, 3, 2, 65},    // the side ahead has three men
        {100, -100, 3, 2, 45},   // black is ahead and has two
        {100, 0, 2, 4, 80},      // level: the larger of the two
        {100, 300, 2, 9, 60},    // above 200
        {-100, -300, 9, 5, -95}, // five men
        {100, 300, 9, 2, 95},    // more than five men count as five
        {-100, 400, 3, 3, -80},  // 400 still scales
        {-100, 401, 3, 3, -100}, // beyond 400 it does not
        {100, -401, 3, 3, 100},
        // Exact products stay whole: a factor held as a binary fraction lands a hair below them
        // when multiplied in extended precision, and truncation then takes one off.
        {505, 300, 2, 2, 303},
        {-505, -300, 2, 2, -303},
        {20, 300, 5, 5, 19},
        {-32760, 300, 2, 2, -19656},
        // The ends of the score's range, no overflow in the product.
        {32767, 300, 5, 5, 31128},
        {-32768, 0, 2, 2, -14745},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.score << " " << c.balance << " " << c.menWhite << " " << c.menBlack);
        EXPECT_EQ(scaleForOppositeBishops(c.score, c.balance, c.menWhite, c.menBlack), c.expected);
    }
}

} // namespace
} // namespace vardle
