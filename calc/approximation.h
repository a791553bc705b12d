// The fast path's number: a double with a rigorous bound on its distance from the exact
// value it stands for. Every operation adds the worst case of its own rounding and of its
// operands' errors, so the bound holds whatever the operands were; when it is too wide (or
// the value left the range where that holds), the error is infinite and the exact path
// decides. Ordinary lifters are decided here in a few dozen double operations.
//
// The bounds allow two roundings an operation (2^-52 of the result), so they hold where
// doubles are evaluated in a wider format and rounded again, as on the 32-bit x87.
#pragma once

#include "decimal_text.h"

#include <cmath>
#include <limits>
#include <optional>

namespace wilks {

struct Approximation {
    double value = 0, error = 0; // |exact - value| <= error

    static Approximation Unknown() { return {0, std::numeric_limits<double>::infinity()}; }
    bool IsUsable() const { return std::isfinite(value) && std::isfinite(error); }
    // -1, 0 or 1 when the whole neighbourhood has that sign (0 only for an exact 0); 2 when
    // it straddles zero or is unknown.
    int Sign() const
    {
        if (!IsUsable())
            return 2;
        if (error == 0 && value == 0)
            return 0;
        return value > error ? 1 : -value > error ? -1 : 2;
    }
};

inline constexpr double kRoundingError = 0x1p-52; // two roundings of a double result

inline Approximation operator+(Approximation a, Approximation b)
{
    const double v = a.value + b.value;
    return {v, a.error + b.error + kRoundingError * std::fabs(v)};
}

inline Approximation operator-(Approximation a) { return {-a.value, a.error}; }
inline Approximation operator-(Approximation a, Approximation b) { return a + -b; }

inline Approximation operator*(Approximation a, Approximation b)
{
    const double v = a.value * b.value;
    return {v, std::fabs(a.value) * b.error + std::fabs(b.value) * a.error + a.error * b.error +
                   kRoundingError * std::fabs(v)};
}

// |a/b - a'/b'| <= (|a - a'| + |a'/b'| |b - b'|) / (|b'| - |b - b'|), for |b - b'| < |b'|.
inline Approximation operator/(Approximation a, Approximation b)
{
    const double room = std::fabs(b.value) - b.error;
    if (!(room > 0))
        return Approximation::Unknown();
    const double v = a.value / b.value;
    const double q = std::fabs(v) * (1 + kRoundingError);
    return {v, (a.error + q * b.error) / room + kRoundingError * std::fabs(v)};
}

Approximation Ln(Approximation a);
Approximation Exp(Approximation a);

// A text's exact value (Unknown when its digits or its exponent are past what one double
// product of a whole number and a power of ten can carry).
Approximation ApproximationOf(const DecimalValue& value);

// What the writer keeps of a value within `a`, at `digits` places and at most
// `significant` significant digits (see FormatExactScore), when every value within `a`
// rounds alike; nothing when it may not.
std::optional<RoundedDecimal> DecideRounding(Approximation a, int digits, int significant);

} // namespace wilks
