#include "logarithm.h"

#include "exponential.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace wilks {

namespace {

constexpr int kGuardBits = 16;

// floor(a x b / 2^g) and its ceiling.
Natural ProductDown(const Natural& a, const Natural& b, int g)
{
    Natural p = a * b;
    p.ShiftRight(g);
    return p;
}

Natural ProductUp(const Natural& a, const Natural& b, int g)
{
    Natural p = a * b;
    const bool inexact = p.HasBitsBelow(g);
    p.ShiftRight(g);
    if (inexact)
        p += Natural(1);
    return p;
}

Natural QuotientUp(Natural a, std::uint32_t divisor)
{
    if (a.DivideBy(divisor) != 0)
        a += Natural(1);
    return a;
}

constexpr int kShortBits = 256; // a rational this short is stepped through exactly

// atanh(s) = s + s^3/3 + s^5/5 + ... for 0 <= s <= 1/3, in units of 2^-g: [low, high]. The
// lower sum rounds every step down and drops the tail; the upper one rounds every step up
// and stops once a power of s is at most one unit, where the rest of the series (each
// term at most s^2 < 1/9 of the one before) is under one unit more. `next` gives the next
// odd power of s from the last, rounded down or up.
struct AtanhSums {
    Natural low, high;
};
template <class Next>
AtanhSums AtanhSeries(const Natural& sLow, const Natural& sHigh, Next next)
{
    AtanhSums sums;
    Natural power = sLow;
    sums.low = sLow;
    for (std::uint32_t odd = 3;; odd += 2) {
        power = next(power, false);
        if (power.IsZero())
            break;
        Natural term = power;
        term.DivideBy(odd);
        sums.low += term;
    }
    const Natural one(1);
    power = sHigh;
    sums.high = sHigh;
    for (std::uint32_t odd = 3; one < power; odd += 2) {
        power = next(power, true);
        sums.high += QuotientUp(power, odd);
    }
    sums.high += one;
    return sums;
}

// s = numerator / denominator on the grid of 2^-g, from below and from above.
std::pair<Natural, Natural> OnGrid(const Natural& numerator, const Natural& denominator, int g)
{
    Natural scaled = numerator, low, remainder;
    scaled.ShiftLeft(g);
    Natural::Divide(scaled, denominator, low, remainder);
    Natural high = remainder.IsZero() ? low : low + Natural(1);
    return {std::move(low), std::move(high)};
}

// For a short s: each power is the last x a^2 / b^2, exactly, then rounded.
AtanhSums ShortAtanh(const Natural& a, const Natural& b, int g)
{
    const Natural a2 = a * a, b2 = b * b;
    const auto [sLow, sHigh] = OnGrid(a, b, g);
    return AtanhSeries(sLow, sHigh, [&](const Natural& power, bool up) {
        Natural quotient, remainder;
        Natural::Divide(power * a2, b2, quotient, remainder);
        if (up && !remainder.IsZero())
            quotient += Natural(1);
        return quotient;
    });
}

// For any s: its square on the grid, each power the last x that square, rounded.
AtanhSums GridAtanh(const Natural& a, const Natural& b, int g)
{
    const auto [sLow, sHigh] = OnGrid(a, b, g);
    const Natural squareLow = ProductDown(sLow, sLow, g), squareHigh = ProductUp(sHigh, sHigh, g);
    return AtanhSeries(sLow, sHigh, [&](const Natural& power, bool up) {
        return up ? ProductUp(power, squareHigh, g) : ProductDown(power, squareLow, g);
    });
}

// ln 2 = 18 atanh(1/26) - 2 atanh(1/4801) + 8 atanh(1/8749) (the three series gain 9, 24
// and 26 bits a term), in units of 2^-g. The bounds for the most bits asked so far are kept,
// and rounded outwards for fewer.
const AtanhSums& LogTwo(int g)
{
    thread_local int keptBits = -1;
    thread_local AtanhSums kept, asked;
    thread_local int askedBits = -1;
    if (g > keptBits) {
        const int work = g + 8; // the sums' few units of error, times 28
        const AtanhSums a = ShortAtanh(Natural(1), Natural(26), work);
        const AtanhSums b = ShortAtanh(Natural(1), Natural(4801), work);
        const AtanhSums c = ShortAtanh(Natural(1), Natural(8749), work);
        const auto times = [](const Natural& n, std::uint32_t k) {
            Natural product = n;
            product.MultiplyAdd(k);
            return product;
        };
        kept.low = times(a.low, 18) + times(c.low, 8) - times(b.high, 2);
        kept.high = times(a.high, 18) + times(c.high, 8) - times(b.low, 2);
        keptBits = work;
        askedBits = -1;
    }
    if (askedBits != g) {
        asked.low = kept.low;
        asked.low.ShiftRight(keptBits - g);
        asked.high = kept.high;
        const bool inexact = asked.high.HasBitsBelow(keptBits - g);
        asked.high.ShiftRight(keptBits - g);
        if (inexact)
            asked.high += Natural(1);
        askedBits = g;
    }
    return asked;
}

int BitLengthOf(long long k)
{
    int n = 0;
    for (unsigned long long m = k < 0 ? 0ULL - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
         m != 0; m >>= 1)
        ++n;
    return n;
}

// ln m for m = top / bottom in [1/sqrt 2, sqrt 2], in units of 2^-g, as a signed pair of
// bounds: ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716, the series gaining five
// bits a term. A long m is first brought near 1 by a short c = C / 2^64 just below it:
// ln m = ln c + 2 atanh(t), t = (m - c) / (m + c) < 2^-64, so that the long series gains
// 128 bits a term and the short one is stepped through cheaply.
LogarithmBounds LogNearOne(const Natural& top, const Natural& bottom, int g)
{
    const auto series = [&](const Natural& t, const Natural& b, bool longSeries) {
        const bool below = t < b; // ln < 0
        const Natural difference = below ? b - t : t - b;
        AtanhSums sums = longSeries ? GridAtanh(difference, t + b, g) : ShortAtanh(difference, t + b, g);
        sums.low.ShiftLeft(1);
        sums.high.ShiftLeft(1);
        const Natural denominator = Natural::PowerOfTwo(g);
        return below ? LogarithmBounds{Rational(true, std::move(sums.high), denominator),
                                       Rational(true, std::move(sums.low), denominator)}
                     : LogarithmBounds{Rational(false, std::move(sums.low), denominator),
                                       Rational(false, std::move(sums.high), denominator)};
    };
    if (top.BitLength() <= kShortBits && bottom.BitLength() <= kShortBits)
        return series(top, bottom, false);
    Natural scaled = top, c, ignored;
    scaled.ShiftLeft(64);
    Natural::Divide(scaled, bottom, c, ignored); // c / 2^64 <= m
    Natural mTop = top;
    mTop.ShiftLeft(64);
    const LogarithmBounds lnC = series(c, Natural::PowerOfTwo(64), false);
    const LogarithmBounds lnQuotient = series(mTop, bottom * c, true); // m / c = top 2^64 / (bottom C)
    return {lnC.low + lnQuotient.low, lnC.high + lnQuotient.high};
}

} // namespace

// q = m x 2^k with m in [1/sqrt 2, sqrt 2]: ln q = ln m + k ln 2, ln 2 taken with as many
// more bits as |k| has, so that k ln 2 keeps the guard bits.
LogarithmBounds BoundLog(const Rational& q, int bits)
{
    if (q.Sign() <= 0)
        std::abort(); // the formulas take logarithms of positive weights only
    Natural top = q.Numerator(), bottom = q.Denominator();
    long long k = static_cast<long long>(top.BitLength()) - bottom.BitLength();
    if (k >= 0)
        bottom.ShiftLeft(static_cast<int>(k));
    else
        top.ShiftLeft(static_cast<int>(-k));
    // Now m = top / bottom lies in (1/2, 2).
    const Natural two(2);
    if (two * bottom * bottom < top * top) {
        bottom.ShiftLeft(1);
        ++k;
    } else if (two * top * top < bottom * bottom) {
        top.ShiftLeft(1);
        --k;
    }
    const int g = bits + kGuardBits + BitLengthOf(k);
    LogarithmBounds m = LogNearOne(top, bottom, g);
    Rational& low = m.low;
    Rational& high = m.high;
    if (k != 0) {
        const AtanhSums& log2 = LogTwo(g);
        const Natural denominator = Natural::PowerOfTwo(g);
        const Natural times(static_cast<std::uint64_t>(k < 0 ? -k : k));
        low = low + Rational(k < 0, times * (k < 0 ? log2.high : log2.low), denominator);
        high = high + Rational(k < 0, times * (k < 0 ? log2.low : log2.high), denominator);
    }
    return {low.RoundedDown(bits), high.RoundedUp(bits)};
}

// y <= 0: the integer exponential's bounds on e^-|y|. y > 0: e^y = 1 / e^-y, the bounds
// on e^-y taken with 3 (floor(y) + 1) more bits (e^y < 2^(1.45 (floor(y) + 1))): their
// relative width, and the quotient's absolute one, stay under a few units of 2^-bits.
ExponentialBoundsOf BoundExp(const Rational& y, int bits)
{
    if (y.IsZero())
        return {Rational(1), Rational(1)};
    const Natural& n = y.Numerator();
    const Natural& d = y.Denominator();
    if (y.IsNegative()) {
        ExponentialBounds e = BoundExpOfMinus(n, d, bits);
        const Natural denominator = Natural::PowerOfTwo(e.bits);
        return {Rational(false, std::move(e.low), denominator), Rational(false, std::move(e.high), denominator)};
    }
    Natural whole, remainder;
    Natural::Divide(n, d, whole, remainder);
    if (whole.BitLength() > 20)
        std::abort(); // e^y past 2^(10^6): not a power the formulas take
    const int extra = 3 * (static_cast<int>(std::stoul(whole.ToDigits())) + 1) + kGuardBits;
    const ExponentialBounds e = BoundExpOfMinus(n, d, bits + extra);
    if (e.low.IsZero())
        std::abort(); // e^y past 2^(bits + extra): not a power the formulas take
    const Natural one = Natural::PowerOfTwo(e.bits);
    const Rational low(false, one, e.high), high(false, one, e.low);
    return {low.RoundedDown(bits), high.RoundedUp(bits)};
}

} // namespace wilks
