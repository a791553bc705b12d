// MPFR set up to behave as the x87 extended format: 64-bit precision, the extended
// exponent range, subnormals, round to nearest with ties to even. Values go in and out as
// their encoding, so the oracle needs no long double and serves both engines.
#pragma once

#include "extended.h"

#include <cstdint> // before mpfr.h, for its intmax_t functions
#include <stdint.h>

#include <mpfr.h>

#include <string>

namespace wilks::oracle {

// Sets MPFR's exponent range to the extended format's (emin for the smallest subnormal
// 2^-16445 = 0.5 x 2^-16444, emax for values below 2^16384).
void UseExtendedRange();

// The exact value of an extended encoding (the precision of `x` must be at least 64).
void Set(mpfr_t x, ExtendedBits bits);
// The encoding of `x`, which must already be an extended value (64 bits, in range).
ExtendedBits BitsOf(const mpfr_t x);

// The text rounded to the nearest extended value; false on overflow (rounds to infinity).
// The text is in MPFR's own syntax ("123e-4").
bool ReadNearest(const std::string& text, ExtendedBits& value);

// Exact decimal digits of an extended value: value = 0.<digits> x 10^exponent.
std::string ExactDigits(ExtendedBits value, long& exponent);

// The value rounded to `count` significant decimal digits, ties to even.
std::string RoundedDigits(ExtendedBits value, int count, long& exponent);

// The exponent of the value's last significand bit: the encoding's unit in the last place.
int UnitExponent(ExtendedBits value);

// RAII for one mpfr_t of the given precision.
struct Number {
    explicit Number(mpfr_prec_t precision = 64) { mpfr_init2(x, precision); }
    ~Number() { mpfr_clear(x); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_t x;
};

} // namespace wilks::oracle
