#include "exponential.h"

#include <utility>

namespace wilks {

namespace {

constexpr int kShortBits = 256; // a rational this short is stepped through exactly

// floor(a / 2^shift) and ceil(a / 2^shift).
Natural Floor(Natural a, int shift)
{
    a.ShiftRight(shift);
    return a;
}

Natural Ceiling(Natural a, int shift)
{
    const bool inexact = a.HasBitsBelow(shift);
    a.ShiftRight(shift);
    if (inexact)
        a += Natural(1);
    return a;
}

// Bounds on e^z in units of 2^-g, for 0 <= z < 2^-8, from Taylor's series: each term
// rounded down from the last one rounded down (`next` gives floor(term x z / i) from z or
// from a lower bound on it), so that term i lies less than 2 units below the true
// z^i / i! (its error is at most z / i < 1/256 of the last one's, plus one unit). The
// first term that rounds down to 0 is under 2 units, the rest of the series under 1, and
// a z known only within one unit costs e^z x 2^-g < 3 units more: e^z lies under
// 2 n + 6 units above the 1 and n terms summed.
struct Sums {
    Natural low, high;
};
template <class Next>
Sums TaylorSums(int g, Next next)
{
    Sums sums;
    sums.low = Natural::PowerOfTwo(g);
    Natural term = sums.low;
    std::uint64_t terms = 1;
    for (std::uint32_t i = 1;; ++i, ++terms) {
        term = next(term, i);
        if (term.IsZero())
            break;
        sums.low += term;
    }
    sums.high = sums.low + Natural(2 * terms + 4);
    return sums;
}

// e^y for y = numerator / denominator, both short: z = y / 2^k below 2^-8 stepped through
// exactly, then k squarings (each at most doubles the relative width).
Sums ShortExp(const Natural& numerator, const Natural& denominator, int wholeBits, int g)
{
    const int k = 8 + wholeBits; // y < 2^wholeBits
    Sums sums = TaylorSums(g, [&](const Natural& term, std::uint32_t i) {
        Natural bottom = denominator;
        bottom.MultiplyAdd(i);
        bottom.ShiftLeft(k);
        Natural quotient, remainder;
        Natural::Divide(term * numerator, bottom, quotient, remainder);
        return quotient;
    });
    for (int i = 0; i < k; ++i) {
        sums.low = Floor(sums.low * sums.low, g);
        sums.high = Ceiling(sums.high * sums.high, g);
    }
    return sums;
}

// e^t for 0 <= t < 2^-64 known within one unit of 2^-g from below (tLow): the series
// gains 64 bits a term; no squaring.
Sums TinyExp(const Natural& tLow, int g)
{
    return TaylorSums(g, [&](const Natural& term, std::uint32_t i) {
        Natural product = Floor(term * tLow, g);
        product.DivideBy(i);
        return product;
    });
}

} // namespace

// e^-y = 1 / e^y. For a y with a short numerator and denominator, e^y by the series of
// ShortExp. Otherwise y = y0 + t with y0 = floor(y 2^64) / 2^64 (short) and 0 <= t < 2^-64:
// e^y = e^y0 e^t, the first by ShortExp and the second by TinyExp. g is far enough above
// `bits` for the squarings and the products.
ExponentialBounds BoundExpOfMinus(const Natural& numerator, const Natural& denominator, int bits)
{
    ExponentialBounds result;
    result.bits = bits;
    Natural whole, remainder;
    Natural::Divide(numerator, denominator, whole, remainder);
    // From y >= bits + 2 on, 0 < e^-y < 2^-y <= 2^-(bits + 2): the bounds 0 and 2^-bits.
    if (!(whole < Natural(static_cast<std::uint64_t>(bits) + 2))) {
        result.high = Natural(1);
        return result;
    }
    const int wholeBits = whole.BitLength();
    const int g = bits + wholeBits + 32;

    Sums e;
    if (numerator.BitLength() <= kShortBits && denominator.BitLength() <= kShortBits) {
        e = ShortExp(numerator, denominator, wholeBits, g);
    } else {
        Natural scaled = numerator, y0, rest;
        scaled.ShiftLeft(64);
        Natural::Divide(scaled, denominator, y0, rest); // y0 / 2^64 <= y < (y0 + 1) / 2^64
        const Sums e0 = ShortExp(y0, Natural::PowerOfTwo(64), wholeBits, g);
        // t = rest / (denominator 2^64), its lower bound on the grid of 2^-g.
        Natural tScaled = rest, tLow, ignored;
        tScaled.ShiftLeft(g - 64);
        Natural::Divide(tScaled, denominator, tLow, ignored);
        const Sums t = TinyExp(tLow, g);
        e.low = Floor(e0.low * t.low, g);
        e.high = Ceiling(e0.high * t.high, g);
    }

    // e^-y in [2^g / high, 2^g / low], in units of 2^-bits.
    const Natural top = Natural::PowerOfTwo(g + bits);
    Natural quotient, rest;
    Natural::Divide(top, e.high, quotient, rest);
    result.low = quotient;
    Natural::Divide(top, e.low, quotient, rest);
    result.high = rest.IsZero() ? quotient : quotient + Natural(1);
    return result;
}

} // namespace wilks
