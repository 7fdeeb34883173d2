/*
 * Computes a gate's result from the operation and two whole numbers, and looks up its symbol and
 * tint in the current game data. Sums, differences and products are formed in 64 bits and wrapped
 * back to 32, whereas a quotient is limited to the int range.
 */
#include "game/rules/ArithmeticRule.h"

#include <cmath>
#include <limits>

#include "game/rules/GameData.h"

namespace {

// Results wrap around like 32-bit two's complement instead of overflowing (undefined in C++).
int Wrap(int64_t v) {
    // Going through unsigned types keeps the low 32 bits: 2147483647 + 1 comes out as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

}  // namespace

int ArithmeticRule::Apply(Operation op, int leftValue, int rightValue) {
    return CalcOperation(op, leftValue, rightValue);
}

int ArithmeticRule::CalcOperation(Operation op, int leftValue, int rightValue) {
    switch (op) {
        case Operation::Addition:
            // The left operand is widened first, so the arithmetic itself runs in 64 bits and
            // cannot overflow.
            return Wrap(int64_t{leftValue} + rightValue);
        case Operation::Subtraction:
            return Wrap(int64_t{leftValue} - rightValue);
        case Operation::Multiplication:
            return Wrap(int64_t{leftValue} * rightValue);
        case Operation::Division: {
            // No gate divides by zero; should one ever do, the value is kept rather than
            // turning into an infinity.
            if (rightValue == 0) return leftValue;
            // Rounding is towards positive infinity: 7 / 2 gives 4, and -7 / 2 gives -3.
            const double q = std::ceil(
                static_cast<double>(static_cast<float>(leftValue) / static_cast<float>(rightValue)));
            // Converting a double outside the int range is undefined, so the limits are tested
            // before the cast; -2147483648 / -1 ends here as 2147483647.
            if (q >= static_cast<double>(std::numeric_limits<int>::max()))
                return std::numeric_limits<int>::max();
            if (q <= static_cast<double>(std::numeric_limits<int>::min()))
                return std::numeric_limits<int>::min();
            return static_cast<int>(q);
        }
        case Operation::None:
        default:
            return leftValue;
    }
}

std::string OperationExtensions::ToDisplayText(ArithmeticRule::Operation self) {
    const OperationInfo* row = GameData::Current().operations().Find(self);
    return row ? row->symbol : "";
}

engine::Color OperationExtensions::ToColor(ArithmeticRule::Operation self) {
    const OperationInfo* row = GameData::Current().operations().Find(self);
    return row ? row->tint : engine::Color::clear();
}
