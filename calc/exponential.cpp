#include "exponential.h"

namespace wilks {

namespace {

// floor(a / (2^shift x divisor)) and whether anything was cut off.
Natural DivideDown(Natural a, int shift, std::uint32_t divisor, bool& inexact)
{
    Natural cut = a;
    a.ShiftRight(shift);
    Natural back = a;
    back.ShiftLeft(shift);
    inexact = back != cut;
    inexact |= a.DivideBy(divisor) != 0;
    return a;
}

Natural Floor(const Natural& a, int shift, std::uint32_t divisor = 1)
{
    bool inexact;
    return DivideDown(a, shift, divisor, inexact);
}

Natural Ceiling(const Natural& a, int shift, std::uint32_t divisor = 1)
{
    bool inexact;
    Natural q = DivideDown(a, shift, divisor, inexact);
    if (inexact)
        q += Natural(1);
    return q;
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
    const int g = bits + k + 64;

    // z in [zLow, zHigh] / 2^g, z = numerator x 2^(g - k) / denominator.
    Natural scaled = numerator, zLow, zRemainder;
    scaled.ShiftLeft(g - k);
    Natural::Divide(scaled, denominator, zLow, zRemainder);
    Natural zHigh = zLow;
    if (!zRemainder.IsZero())
        zHigh += Natural(1);

    // e^z: the sum of the terms up to the last non-zero one below, and above, until a term
    // is at most one unit; then the rest of the series, under term / 255, gets one more.
    const Natural one = Natural::PowerOfTwo(g);
    Natural low = one, high = one, term = one;
    for (std::uint32_t i = 1;; ++i) {
        term = Floor(term * zLow, g, i);
        if (term.IsZero())
            break;
        low += term;
    }
    term = one;
    for (std::uint32_t i = 1;; ++i) {
        term = Ceiling(term * zHigh, g, i);
        high += term;
        if (term <= Natural(1)) {
            high += Natural(1);
            break;
        }
    }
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
