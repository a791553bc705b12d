// The exact writer: a score known exactly, or known to lie strictly between two rational
// bounds, written by the calculator's output rules with one rounding of the exact value.
#pragma once

#include "decimal_text.h"
#include "natural.h"

#include <optional>
#include <string>

namespace wilks {

// numerator / denominator, the denominator not zero.
struct Fraction {
    Natural numerator, denominator{1};
};

// A score's magnitude with its sign: exactly `low` when `exact`, otherwise a value strictly
// between `low` and `high` (an irrational one: it is never a rounding boundary itself).
struct ScoreBounds {
    bool negative = false;
    bool zero = false; // the score is exactly 0; the rest is unused
    bool exact = true;
    bool undecided = false; // too wide to say anything: compute again, closer
    Fraction low, high;
};

// The text of the score at `digits` places, keeping at most `significant` significant
// digits (at most 18), rounded once, half away from zero, from the exact value: the same
// fixed and exponent forms, separator and zero result as FormatFixed. Empty when the
// bounds are too far apart to decide the rounding: compute them closer and ask again.
std::optional<std::string> FormatExactScore(const ScoreBounds& score, int digits, int significant, char separator);

// A decimal's value as a fraction: digits x 10^exponent.
Fraction FractionOf(const DecimalValue& value);

// Compares two decimals' values, signs included: -1, 0 or 1 ("-0" equals "0").
int CompareDecimals(const DecimalValue& a, const DecimalValue& b);

} // namespace wilks
