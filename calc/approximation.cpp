#include "approximation.h"

#include <cstdint>

namespace wilks {

namespace {

// ln 2 and the double nearest it: 0.693147180559945309417232121458...
//                         double: 0.693147180559945286226763982995...
constexpr Approximation kLogTwo = {0x1.62e42fefa39efp-1, 2.32e-17};

// The computed errors may fall short of their exact values by a relative 2^-52 an
// operation; no evaluation here takes 2^20 of them, so this margin covers them all, and the
// added 2^-1000 any error lost below the smallest normal double.
double Widened(double error) { return error * (1 + 0x1p-20) + 0x1p-1000; }

// 1/(2i + 1) and 1/i!, each with its own rounding.
Approximation Reciprocal(double d) { return {1 / d, kRoundingError / d}; }

// ln a' by the series alone: a' = f 2^k with f in [1/sqrt 2, sqrt 2), ln f = 2 atanh(s)
// with s = (f - 1) / (f + 1), |s| < 0.1716; twelve terms of atanh(s)/s = sum s^2i / (2i + 1)
// leave under 0.02944^12 / 25 / (1 - 0.02944) < 2e-20. Used for the tables below.
Approximation LnBySeries(double a)
{
    int k = 0;
    double f = std::frexp(a, &k); // [0.5, 1): exact
    if (f < 0.70710678118654752) {
        f *= 2;
        --k;
    }
    const Approximation s = Approximation{f - 1, 0} / Approximation{f + 1, kRoundingError * (f + 1)};
    const Approximation square = s * s;
    Approximation sum = Reciprocal(23);
    for (int i = 10; i >= 0; --i)
        sum = sum * square + Reciprocal(2 * i + 1);
    sum.error += 2e-20;
    Approximation result = Approximation{2, 0} * s * sum;
    if (k != 0)
        result = result + Approximation{static_cast<double>(k), 0} * kLogTwo;
    result.error = Widened(result.error);
    return result;
}

// e^r by Taylor's series to r^17, for |r| <= 0.4: the rest is under
// 0.4^18 / 18! / (1 - 0.4/19) < 1e-23. Used for the tables below.
Approximation ExpBySeries(Approximation r)
{
    double factorial = 1;
    for (int i = 2; i <= 17; ++i)
        factorial *= i; // exact: 17! < 2^53
    Approximation sum = Reciprocal(factorial);
    for (int i = 16; i >= 0; --i) {
        factorial /= (i + 1); // i!, exactly
        sum = sum * r + Reciprocal(factorial);
    }
    sum.error = Widened(sum.error + 1e-23);
    return sum;
}

// ln(1 + j/64) for j = -19 .. 27, and 2^(j/64) for j = 0 .. 63, each with its bound.
struct Tables {
    Approximation logarithms[47], powersOfTwo[64];
    Tables()
    {
        for (int j = -19; j <= 27; ++j)
            logarithms[j + 19] = LnBySeries(1 + j / 64.0);
        for (int j = 0; j < 64; ++j)
            powersOfTwo[j] = ExpBySeries(Approximation{static_cast<double>(j), 0} * kLogTwo * Approximation{1 / 64.0, 0});
    }
};
const Tables& Table()
{
    static const Tables tables;
    return tables;
}

} // namespace

// At the point a': a' = f 2^k with f in [1/sqrt 2, sqrt 2), f = c (1 + t) with c = 1 + j/64
// the table's nearest point, and ln f = ln c + 2 atanh(s), s = (f - c) / (f + c): f - c is
// exact (f and c within a factor of 2), |s| < 0.00567, and five terms of
// atanh(s)/s = sum s^2i / (2i + 1) leave under 1e-23. Then a's own error:
// |ln a - ln a'| <= |a - a'| / (a' - |a - a'|).
Approximation Ln(Approximation a)
{
    if (!a.IsUsable() || !(a.value - a.error > 0) || a.value > 0x1p1000 || a.value < 0x1p-1000)
        return Approximation::Unknown();
    int k = 0;
    double f = std::frexp(a.value, &k);
    if (f < 0.70710678118654752) {
        f *= 2;
        --k;
    }
    const int j = static_cast<int>(std::floor((f - 1) * 64 + 0.5)); // -19 .. 27
    const double c = 1 + j / 64.0;
    const Approximation s = Approximation{f - c, 0} / Approximation{f + c, kRoundingError * (f + c)};
    const Approximation square = s * s;
    Approximation sum = Reciprocal(9);
    for (int i = 3; i >= 0; --i)
        sum = sum * square + Reciprocal(2 * i + 1);
    sum.error += 1e-23;
    Approximation result = Approximation{2, 0} * s * sum + Table().logarithms[j + 19];
    if (k != 0)
        result = result + Approximation{static_cast<double>(k), 0} * kLogTwo;
    result.error += a.error / (a.value - a.error) * (1 + kRoundingError);
    result.error = Widened(result.error);
    return result;
}

// At the point a': a' = (64 m + j) ln 2 / 64 + r with j in 0 .. 63, |r| <= ln 2 / 128 + a
// little < 0.006, so that e^a' = 2^m 2^(j/64) e^r, e^r by Taylor's series to r^7 (the rest
// under 0.006^8 / 8! / (1 - 0.006) < 5e-23), 2^m exact. Then a's own error:
// |e^a - e^a'| <= e^a' (e^|a - a'| - 1) <= e^a' |a - a'| (1 + |a - a'|) for |a - a'| <= 1.
Approximation Exp(Approximation a)
{
    if (!a.IsUsable() || std::fabs(a.value) > 700 || a.error > 0.5)
        return Approximation::Unknown();
    const double k = std::floor(a.value * (64 * 1.4426950408889634) + 0.5);
    const Approximation step = {kLogTwo.value / 64, kLogTwo.error / 64}; // exact division by 64
    const Approximation r = Approximation{a.value, 0} - Approximation{k, 0} * step;
    if (!(std::fabs(r.value) + r.error < 0.006))
        return Approximation::Unknown();
    Approximation sum = Reciprocal(5040);
    for (const double factorial : {720.0, 120.0, 24.0, 6.0, 2.0, 1.0, 1.0})
        sum = sum * r + Reciprocal(factorial);
    sum.error += 5e-23;
    const long long whole = static_cast<long long>(k);
    const long long m = whole >= 0 ? whole / 64 : -((-whole + 63) / 64);
    const Approximation scaled = sum * Table().powersOfTwo[whole - 64 * m];
    Approximation result = {std::ldexp(scaled.value, static_cast<int>(m)), std::ldexp(scaled.error, static_cast<int>(m))};
    result.error += (std::fabs(result.value) + result.error) * a.error * (1 + a.error) * (1 + kRoundingError);
    result.error = Widened(result.error);
    return result;
}

Approximation ApproximationOf(const DecimalValue& value)
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (value.digits.empty())
        return {0, 0};
    if (value.digits.size() > 19 || value.exponent > 22 || value.exponent < -22)
        return Approximation::Unknown();
    std::uint64_t whole = 0;
    for (const char c : value.digits)
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    // The whole number to a double (exact below 2^53), then one product or quotient by an
    // exact power of ten: two roundings at most.
    const double m = static_cast<double>(whole);
    const double scaled = value.exponent >= 0 ? m * kPowersOfTen[value.exponent] : m / kPowersOfTen[-value.exponent];
    const double v = value.negative ? -scaled : scaled;
    return {v, 2 * kRoundingError * std::fabs(v)};
}

// Scaled by 10^q, the value's places to keep, w = |a| 10^q lies within ew of an exact w*;
// its rounding is floor(w* + 1/2), settled when no cut n + 1/2 lies within ew of w. The
// number of places q depends on the integer digits D of the value, settled first for the
// whole neighbourhood; a rounding that carries into one digit more is left to the exact
// path, as are values past 13 digits and the exponent form.
std::optional<RoundedDecimal> DecideRounding(Approximation a, int digits, int significant)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // With fewer significant digits than places, a value below 1 keeps its significant
    // digits rather than its places: the exact path's (the programs always keep three more).
    if (!a.IsUsable() || digits < 0 || significant < digits || significant > 15)
        return std::nullopt;
    const double error = Widened(a.error);
    const double magnitude = std::fabs(a.value);
    const double lowest = (magnitude - error) * (1 - 0x1p-50), highest = (magnitude + error) * (1 + 0x1p-50);
    if (!(highest < 1e15))
        return std::nullopt;
    int integerDigits = 0; // of every value within the neighbourhood
    while (integerDigits < 15 && kPowersOfTen[integerDigits] <= highest)
        ++integerDigits;
    if (integerDigits > 0 && !(lowest >= kPowersOfTen[integerDigits - 1]))
        return std::nullopt; // it may have one integer digit fewer
    if (integerDigits > significant)
        return std::nullopt; // the exponent form
    const int places = integerDigits == 0 ? digits : std::min(digits, significant - integerDigits);
    if (places > 15)
        return std::nullopt;
    const double scale = kPowersOfTen[places];
    const double w = magnitude * scale;
    const double ew = Widened(error * scale * (1 + 2 * kRoundingError) + 2 * kRoundingError * w);
    if (!(w + ew < 0x1p52))
        return std::nullopt;
    const double floorW = std::floor(w);
    const double fraction = w - floorW; // exact
    // The cut floor(w) + 1/2 is the only one within 1/2 of w.
    if (!(ew < 0.25) || !(std::fabs(fraction - 0.5) > ew))
        return std::nullopt;
    const std::uint64_t n = static_cast<std::uint64_t>(floorW) + (fraction > 0.5 ? 1 : 0);
    RoundedDecimal r;
    if (n == 0)
        return r; // the zero result
    if (n >= static_cast<std::uint64_t>(kPowersOfTen[integerDigits + places]))
        return std::nullopt; // carried into one more integer digit
    char text[20];
    int length = 0;
    for (std::uint64_t m = n; m != 0; m /= 10)
        text[length++] = static_cast<char>('0' + m % 10);
    r.negative = a.value < 0;
    r.exponent = length - places;
    int first = 0;
    while (text[first] == '0')
        ++first; // trailing zeros of n
    for (int i = length - 1; i >= first; --i)
        r.digits[r.count++] = text[i];
    return r;
}

} // namespace wilks
