// Decimal texts and the calculator's writer rules on GMP's exact rationals, written apart
// from the core's reader and writer so that the oracles share nothing with what they check.
#pragma once

#include <gmpxx.h>

#include <string>

namespace wilks::oracle {

// A decimal text ("-0.0000010930", "406937E-09", "82,5" with its separator) as a rational.
// The text must be one the calculator reads; nothing else is checked here.
mpq_class Q(const std::string& text, char separator = '.');

// numerator / denominator in lowest terms (GMP's rationals must be kept so).
mpq_class Ratio(const mpz_class& numerator, const mpz_class& denominator);

// 10^n, n of either sign.
mpq_class PowerOfTen(long n);

// The e with 10^(e - 1) <= |v| < 10^e, for v not zero.
long DecimalExponent(const mpq_class& v);

// The calculator's output rules on an exact rational: `digits` places or `significant`
// significant digits, whichever is fewer, rounded half away from zero; the exponent form
// d.dddE<n> when the integer part needs more than `significant` digits; "0" with the
// places for anything that rounds to zero.
std::string OracleText(const mpq_class& value, int digits, int significant, char separator);

// The step of the last digit the writer keeps of a value of about |v| at `digits` places and
// `significant` significant digits: 10^-digits for small values, 10^(e - significant) in the
// exponent form.
mpq_class LastDigitStep(const mpq_class& v, int digits, int significant);

// The rounding cut nearest above |v| in the writer's grid at v's magnitude, with v's sign:
// (floor(|v| / step) + 1/2) step.
mpq_class CutAbove(const mpq_class& v, int digits, int significant);

// Whether the value is a terminating decimal.
bool IsTerminating(const mpq_class& v);

// A text the reader takes: the exact value when it terminates (or has at most
// `significant` digits), else rounded to `significant` digits; "<digits>E<exponent>".
std::string DecimalText(const mpq_class& value, int significant);

// The value rounded to `significant` digits, whatever it is: "<digits>E<exponent>".
std::string RoundedText(const mpq_class& value, int significant);

// The same with the separator and a fraction part: "-123,4567" (exact values only).
std::string PlainText(const mpq_class& terminating, char separator);

} // namespace wilks::oracle
