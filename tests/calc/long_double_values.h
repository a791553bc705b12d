// Expected values written as long double literals, which the compiler rounds correctly,
// turned into the engine's Real. Where long double is the x87 format the literal is the
// extended value itself; where it is wider (IEEE quad) it is rounded here to the 64-bit
// significand, to nearest with ties to even.
#pragma once

#include "real.h"

#include <cmath>
#include <cstdint>

namespace wilks::test {

inline ExtendedBits ExtendedBitsOf(long double x)
{
#ifdef WILKS_HAS_X87
    return X87Extended(x).Bits();
#else
    const std::uint16_t sign = std::signbit(x) ? extended::kSignBit : 0;
    if (std::isnan(x))
        return extended::kIndefinite;
    if (std::isinf(x))
        return {static_cast<std::uint16_t>(sign | extended::kInfiniteExponent), extended::kIntegerBit};
    if (x == 0)
        return {sign, 0};
    int e = 0;
    const long double m = std::frexp(std::fabs(x), &e); // |x| = m x 2^e, m in [0.5, 1)
    int biased = e - 1 + extended::kBias;
    int bits = 64;
    if (biased <= 0) { // subnormal: fewer significant bits
        bits -= 1 - biased;
        biased = 0;
    }
    long double scaled = std::ldexp(m, bits);
    long double whole = std::floor(scaled);
    const long double rest = scaled - whole;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1;
    std::uint64_t significand = whole >= 18446744073709551616.0L ? 0 : static_cast<std::uint64_t>(whole);
    if (significand == 0) { // rounded up to the next power of two
        significand = extended::kIntegerBit;
        ++biased;
    } else if (biased == 0 && significand == extended::kIntegerBit) {
        biased = 1;
    }
    return {static_cast<std::uint16_t>(sign | biased), significand};
#endif
}

inline Real FromLongDouble(long double x) { return Real::FromBits(ExtendedBitsOf(x)); }

} // namespace wilks::test

// The core's functions taking and giving long double, for tables written with literals.
#include "decimal_text.h"
#include "wilks.h"

#include <string>

namespace wilks::test {

inline std::string HexOf(long double x) { return wilks::HexOf(ExtendedBitsOf(x)); }
inline std::string FormatFixed(long double value, int digits, int significant, char separator)
{
    return wilks::FormatFixed(FromLongDouble(value), digits, significant, separator);
}
inline RoundedDecimal RoundToSignificantDigits(long double x)
{
    return wilks::RoundToSignificantDigits(FromLongDouble(x));
}
inline Real ComputeWilksScore(int sex, long double bodyWeight, long double total)
{
    return wilks::ComputeWilksScore(sex, FromLongDouble(bodyWeight), FromLongDouble(total));
}

} // namespace wilks::test
