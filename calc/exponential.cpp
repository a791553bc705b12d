#include "exponential.h"

namespace wilks {

namespace {

// floor(a / (2^shift x divisor)) and ceil(a / 2^shift).
Natural Floor(Natural a, int shift, std::uint32_t divisor = 1)
{
    a.ShiftRight(shift);
    if (divisor != 1)
        a.DivideBy(divisor);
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

} // namespace

// e^-y = 1 / e^y, and e^y = (e^z)^(2^k) with z = y / 2^k below 2^-8, where the Taylor
// series of e^z converges by eight bits a term. Everything is fixed point with g
// fraction bits, each lower bound rounded down and each upper bound rounded up, with g
// far enough above `bits` for the k squarings (each at most doubles the relative width).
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
    int k = 8;
    for (Natural w = whole; !w.IsZero(); w.ShiftRight(1))
        ++k; // y < 2^(bit length of its whole part)
    const int g = bits + k + 16; // the k squarings and the series' few units of error cost k + 8 bits

    // z in [zLow, zLow + 1] / 2^g, z = numerator x 2^(g - k) / denominator.
    Natural scaled = numerator, zLow, zRemainder;
    scaled.ShiftLeft(g - k);
    Natural::Divide(scaled, denominator, zLow, zRemainder);

    // e^z from below: each term rounded down from the last one rounded down, so term i lies
    // less than 2 units below the true z^i / i! (its error is at most z / i < 1/256 of the
    // last one's, plus one unit). The first term that rounds down to 0 is under 2 units,
    // the rest of the series under 1, and z's own rounding (z < zLow + 1 unit) costs
    // e^z x 2^-g < 3 units: e^z lies under 2 n + 6 units above the 1 and n terms summed.
    const Natural one = Natural::PowerOfTwo(g);
    Natural low = one, term = one;
    std::uint32_t terms = 1;
    for (std::uint32_t i = 1;; ++i, ++terms) {
        term = Floor(term * zLow, g, i);
        if (term.IsZero())
            break;
        low += term;
    }
    Natural high = low + Natural(2 * static_cast<std::uint64_t>(terms) + 4);
    for (int i = 0; i < k; ++i) {
        low = Floor(low * low, g);
        high = Ceiling(high * high, g);
    }

    // e^-y in [2^g / high, 2^g / low], in units of 2^-bits.
    const Natural top = Natural::PowerOfTwo(g + bits);
    Natural quotient, rest;
    Natural::Divide(top, high, quotient, rest);
    result.low = quotient;
    Natural::Divide(top, low, quotient, rest);
    result.high = rest.IsZero() ? quotient : quotient + Natural(1);
    return result;
}

} // namespace wilks
