/*
 * Pins down the pure arithmetic behind an operation and the sign and colour it is shown with.
 * Apply returns raw results here; the limit of 1 to 200 on a player's value comes later, in
 * GameRule::ApplyOperation.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/rules/ArithmeticRule.h"

using Op = ArithmeticRule::Operation;

// Division rounds up, towards positive infinity: 1 / 3 gives 1, which rules out rounding to
// nearest, and -7 / 2 = -3.5 gives -3. None and values outside the enum return the left operand.
TEST(ArithmeticRuleTest, EvaluatesEachOperationWithoutClamping) {
    struct Case {
        Op op;
        int l, r, want;
    } cases[] = {
        {Op::Addition, 3, 4, 7},    {Op::Subtraction, 1, 5, -4},     {Op::Multiplication, 150, 3, 450},
        {Op::Division, 7, 2, 4},    {Op::Division, 9, 3, 3},         {Op::Division, 1, 3, 1},
        {Op::Division, 200, 3, 67}, {Op::Division, 5, 2, 3},         {Op::Division, 1, 2, 1},
        {Op::Division, 2, 3, 1},    {Op::Division, 200, 2, 100},     {Op::Division, -7, 2, -3},
        {Op::None, 17, 9, 17},      {static_cast<Op>(5), 17, 9, 17}, {static_cast<Op>(-1), 17, 9, 17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArithmeticRule::Apply(c.op, c.l, c.r), c.want)
            << "op " << static_cast<int>(c.op) << " " << c.l << ", " << c.r;
}

TEST(ArithmeticRuleTest, DivisionByZeroAndOverflowDoNotFail) {
    EXPECT_EQ(ArithmeticRule::Apply(Op::Division, 17, 0), 17);
    // The true quotient, 2147483648, is one more than an int can hold, so it stops at INT_MAX; the
    // plain C++ division would be undefined.
    EXPECT_EQ(ArithmeticRule::Apply(Op::Division, INT_MIN, -1), INT_MAX);
    EXPECT_EQ(ArithmeticRule::Apply(Op::Addition, INT_MAX, 1), INT_MIN);  // wraps like 32-bit integers
    // The product is 2^32, whose low 32 bits are all zero.
    EXPECT_EQ(ArithmeticRule::Apply(Op::Multiplication, 65536, 65536), 0);
}

TEST(OperationExtensionsTest, SignsAndColoursOfEveryOperation) {
    struct Case {
        Op op;
        const char* text;
        engine::Color color;
    } cases[] = {
        {Op::None, "", {0, 0, 0, 0}},
        {Op::Addition, "+", {1, 0, 0.3f, 1}},
        {Op::Subtraction, "-", {0, 0.7f, 1, 1}},
        {Op::Multiplication, "\u00D7", {1, 0.85f, 0, 1}},
        {Op::Division, "\u00F7", {0, 1, 0.7f, 1}},
        {static_cast<Op>(9), "", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OperationExtensions::ToDisplayText(c.op), c.text) << static_cast<int>(c.op);
        EXPECT_EQ(OperationExtensions::ToColor(c.op), c.color) << static_cast<int>(c.op);
    }
}
