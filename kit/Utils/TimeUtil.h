#pragma once
// The countdown's text format: "mm:ss", minutes padded to at least two digits.
#include <string>

namespace Tessel::Scripts::Utils {

class TimeUtil {
  public:
    // seconds >= 0: "00:00", "01:15", "10:00", "100:00".
    static std::string ToTimerText(int seconds);
    // Number of decimal digits of a value >= 0 (1 for 0).
    static int Digit(int value);

  private:
    friend class TimeUtilTestAccess;
    // `value` in decimal, padded on the left with "0" to at least numOfDigits digits.
    static std::string PaddingZero(int value, int numOfDigits);
};

}  // namespace Tessel::Scripts::Utils
