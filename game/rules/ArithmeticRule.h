#pragma once
// The gate operations on whole numbers, and how each is shown on a gate. What an operation
// computes is here; everything else about it (symbols, tint, spawn weight, number range) is a row
// of the operation table (OperationTable, from assets/Operations.json).
#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Fields.h"

class ArithmeticRule {
  public:
    enum class Operation : int32_t {
        None = 0,
        Addition = 1,
        Subtraction = 2,
        Multiplication = 3,
        Division = 4
    };

    // leftValue (op) rightValue, unclamped; keeping the result in bounds is the caller's task.
    // Division rounds the quotient up; a division by zero leaves leftValue unchanged. Values
    // outside the enumeration behave like None.
    static int Apply(Operation op, int leftValue, int rightValue);

  private:
    static int CalcOperation(Operation op, int leftValue, int rightValue);
};

class OperationExtensions {
  public:
    // The operation's symbol on a gate ("+", "-", "×", "÷" as authored); empty for None and for
    // operations the table does not have.
    static std::string ToDisplayText(ArithmeticRule::Operation self);
    // The gate tint of the operation; transparent black for None and for operations the table
    // does not have.
    static engine::Color ToColor(ArithmeticRule::Operation self);
};

ENGINE_ENUM_NAMES(ArithmeticRule::Operation, {"None", 0}, {"Addition", 1}, {"Subtraction", 2},
                  {"Multiplication", 3}, {"Division", 4})
