// Decimal number text: reading the input fields and writing the score.
//
// Both directions take the decimal separator as an argument; there are no thousands
// separators and no other regional setting.
#pragma once

#include "real.h"

#include <string>
#include <string_view>

namespace wilks {

// Reads `text` as a number, correctly rounded to the nearest extended value (ties to
// even) however many digits it has. The grammar: spaces, at most one sign, a mantissa of
// digits with at most one separator (at least one of either: "." alone is zero), an
// optional exponent "E"/"e" with at most one sign and 0 to 4999 in any number of digits
// (an empty run is 0), spaces. Only the space character is blank.
//
// Returns false, leaving `value` alone, on a text outside the grammar, on a value that
// rounds past the largest finite extended value, and when the mantissa's digits taken
// as one whole number do so ("1." and 5000 zeros). Underflow gives subnormals or zero;
// the sign is applied last ("-0" is negative zero). Runs with rounding to nearest, a
// 64-bit significand and every exception masked, and returns with the caller's control
// settings back and the floating-point exception flags cleared (every flag <cfenv> knows,
// the caller's too), on every path and on either engine. Allocates nothing.
bool TryReadDecimal(std::string_view text, char separator, Real& value) noexcept;

// The same, raising EConvertError "'<text>' is not a valid floating point value".
Real ReadDecimal(std::string_view text, char separator);

// The exact value of a text: (-1)^negative x digits x 10^exponent, `digits` the
// significant digits without leading or trailing zeros ("" for zero, either sign).
struct DecimalValue {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// Takes exactly the texts TryReadDecimal takes (the same grammar, the same refusals of
// values too large for an extended real), giving their exact value instead of its
// rounding: "82.50" -> {false, "825", -1}, "-1e3" -> {true, "1", 3}, "0.0" -> {false, "", 0}.
bool TryReadExactDecimal(std::string_view text, char separator, DecimalValue& value);

// |x| to 18 significant digits, to nearest with ties to even on the exact binary value:
// |x| ~ 0.d1d2...dcount x 10^exponent, d1 and dcount not zero. Zero (either sign) and
// subnormals give count 0 and exponent 0.
struct RoundedDecimal {
    bool negative = false;
    int exponent = 0;
    int count = 0;
    char digits[18] = {};
    std::string_view Digits() const { return {digits, static_cast<std::size_t>(count)}; }
};
RoundedDecimal RoundToSignificantDigits(ExtendedBits x);
inline RoundedDecimal RoundToSignificantDigits(Real x) { return RoundToSignificantDigits(x.Bits()); }

// The score text: `digits` places after the separator or `significant` significant
// digits, whichever is fewer, cut half up from the 18-digit rounding; the exponent form
// when the integer part would need more than `significant` digits. Worked out from the
// value's ten bytes alone, with no floating-point instruction: the same text under any
// control word, and no flag raised.
//   FormatFixed(1234.56789, 4, 7, '.') -> "1234.5680"
//   FormatFixed(0.125, 2, 5, '.')      -> "0.13"
//   FormatFixed(999.99, 0, 3, '.')     -> "1E3"
//   FormatFixed(-12345678, 4, 7, ',')  -> "-1,234568E7"
std::string FormatFixed(Real value, int digits, int significant, char separator);

// The text of a value already rounded to what FormatFixed keeps of it: the fixed form with
// `digits` places, or the exponent form when the integer part needs more than
// `significant` digits. A count of 0 is the zero result, written without a sign.
std::string WriteScore(RoundedDecimal rounded, int digits, int significant, char separator);

} // namespace wilks
