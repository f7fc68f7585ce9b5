// The arithmetic every rule is built on, with results worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/datacalc.h"

namespace {

// Rounding cuts digits toward zero: 5678 with one digit gives 5670, not 5680, and -250 with two
// gives -200. With 10 digits the power of ten no longer fits in int32_t, yet 5 must come back
// unchanged.
struct RoundCase {
    int32_t value, digits, expected;
};

TEST(RulesArithmetic, RoundClearsTheLastDigitsOnlyOfLargeEnoughValues) {
    const RoundCase cases[] = {
        {1234, 2, 1200},
        {99, 2, 99},
        {-250, 2, -200},
        {-99, 2, -99},
        {100, 2, 100},
        {5678, 1, 5670},
        {1234, 0, 1234},
        {1234, -3, 1234},
        {123456789, 3, 123456000},
        {5, 10, 5},
        {2147483647, 9, 2000000000},
    };
    for (const RoundCase &c : cases)
        EXPECT_EQ(Round(c.value, c.digits), c.expected) << c.value << ", " << c.digits;
}

// The expected values depend on two truncations in a fixed order: percentage * (factor - 128) /
// 127 first, then that percent of the value. For 200, factor 0 and 90 percent this gives -90, then
// -180, so 20. One division at the end would give -181 and 19.
struct CalcCase {
    int32_t value, min, max, factor, percentage, expected;
};

TEST(RulesArithmetic, CalcValueTakesThePercentageStepFirstAndClamps) {
    const CalcCase cases[] = {
        {200, 0, 255, 255, 20, 240},  // full percentage up
        {200, 0, 255, 0, 90, 20},     // 90 * -128 / 127 = -90
        {200, 0, 255, 128, 50, 200},  // the neutral factor
        {100, 0, 255, 64, 10, 95},    // 10 * -64 / 127 = -5
        {100, 0, 255, 192, 10, 105},  // 10 * 64 / 127 = 5
        {100, 0, 255, 129, 100, 100}, // 100 / 127 truncates to no change
        {100, 0, 1000, 0, 100, 0},    // -12800 / 127 = -100
        {3, 0, 255, 255, 50, 4},      // 150 / 100 = 1
        {-7, -100, 100, 255, 10, -7}, // -70 / 100 truncates toward zero
        {-100, -1000, 1000, 255, 20, -120},
        {200, 0, 255, 255, 50, 255}, // clamped at the top
        {10, 20, 255, 128, 0, 20},   // clamped at the bottom
    };
    for (const CalcCase &c : cases)
        EXPECT_EQ(CalcValue(c.value, c.min, c.max, c.factor, c.percentage), c.expected)
            << c.value << ", " << c.factor << ", " << c.percentage;
}

TEST(RulesArithmetic, CalcValueOfLargeValuesDoesNotWrap) {
    // 30000000 * 85 does not fit in 32 bits; the result does.
    EXPECT_EQ(CalcValue(30000000, 0, 30500000, 0, 85), 4500000);
    // Up 85 percent would be 55500000, so the maximum decides.
    EXPECT_EQ(CalcValue(30000000, 0, 30500000, 255, 85), 30500000);
    // Here the product is 5 billion before the division, and the doubled value lands exactly on
    // the maximum.
    EXPECT_EQ(CalcValue(50000000, 0, 100000000, 255, 100), 100000000);
}

TEST(RulesArithmetic, ChangeAbsClamps) {
    EXPECT_EQ(ChangeAbs(100, 50, 0, 255), 150);
    EXPECT_EQ(ChangeAbs(200, 100, 0, 255), 255);
    EXPECT_EQ(ChangeAbs(10, -30, 0, 255), 0);
    EXPECT_EQ(ChangeAbs(-490, -15, -500, 500), -500);
    EXPECT_EQ(ChangeAbs(490, 15, -500, 500), 500);
    // The plain sum is one past INT32_MAX, so the clamp has to work without the addition wrapping
    // to a negative number, which would come out as 0.
    EXPECT_EQ(ChangeAbs(INT32_MAX, 1, 0, INT32_MAX), INT32_MAX);
}

} // namespace
