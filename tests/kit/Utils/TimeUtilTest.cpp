/*
 * Checks the timer text, zero padding and digit count of TimeUtil with tables of inputs chosen
 * around the values where the output gains a digit or carries into minutes.
 */
#include <gtest/gtest.h>

#include "kit/Utils/TimeUtil.h"

namespace Tessel::Scripts::Utils {
// Forwards to TimeUtil::PaddingZero, which the tests below reach only through this class.
class TimeUtilTestAccess {
  public:
    static std::string PaddingZero(int v, int n) { return TimeUtil::PaddingZero(v, n); }
};
}  // namespace Tessel::Scripts::Utils

using Tessel::Scripts::Utils::TimeUtil;
using Tessel::Scripts::Utils::TimeUtilTestAccess;

TEST(TimeUtil, ToTimerTextShowsMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes are not carried into hours and may outgrow two digits: 5999 is 99·60 + 59, and one
    // second more gives 100:00.
    for (Case c : {Case{0, "00:00"},
                   {5, "00:05"},
                   {59, "00:59"},
                   {60, "01:00"},
                   {61, "01:01"},
                   {75, "01:15"},
                   {600, "10:00"},
                   {5999, "99:59"},
                   {6000, "100:00"}})
        EXPECT_EQ(TimeUtil::ToTimerText(c.seconds), c.text) << c.seconds;
}

TEST(TimeUtil, PaddingZeroOnlyEverAddsDigits) {
    EXPECT_EQ(TimeUtilTestAccess::PaddingZero(7, 2), "07");
    EXPECT_EQ(TimeUtilTestAccess::PaddingZero(12, 2), "12");
    // The second argument is a least width, so a longer number is neither cut nor padded.
    EXPECT_EQ(TimeUtilTestAccess::PaddingZero(123, 2), "123");
    EXPECT_EQ(TimeUtilTestAccess::PaddingZero(0, 2), "00");
    EXPECT_EQ(TimeUtilTestAccess::PaddingZero(5, 4), "0005");
}

TEST(TimeUtil, DigitCountsDecimalDigits) {
    struct Case {
        int value, digits;
    };
    // Zero counts as one digit, and the pairs 9 and 10, 99 and 100 sit on both sides of a step.
    for (Case c : {Case{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {200, 3}, {1000, 4}, {99999, 5}})
        EXPECT_EQ(TimeUtil::Digit(c.value), c.digits) << c.value;
}
