#include "kit/Utils/TimeUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SimMath.h"

namespace Tessel::Scripts::Utils {

std::string TimeUtil::ToTimerText(int seconds) {
    int minutes = static_cast<int>(std::floor(static_cast<float>(seconds) / 60.0f));
    int rest = seconds % 60;
    return PaddingZero(minutes, 2) + ":" + PaddingZero(rest, 2);
}

int TimeUtil::Digit(int value) {
    if (value == 0) return 1;
    return static_cast<int>(engine::SimMath::Log10(static_cast<float>(value))) + 1;
}

std::string TimeUtil::PaddingZero(int value, int numOfDigits) {
    std::string text = std::to_string(value);
    // A number longer than the width is not cut: 100 at width 2 gives max(0, 2 - 3) = 0 zeros.
    int pad = std::max(0, numOfDigits - Digit(value));
    return std::string(static_cast<size_t>(pad), '0') + text;
}

}  // namespace Tessel::Scripts::Utils
