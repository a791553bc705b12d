#include "enclosure.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace wilks {

Enclosure::Enclosure(Rational low, Rational high, int bits)
    : low_(low.RoundedDown(bits)), high_(high.RoundedUp(bits)), exact_(false), bits_(bits)
{
}

int Enclosure::Sign() const
{
    const int low = low_.Sign(), high = high_.Sign();
    return low == high ? low : low >= 0 ? 1 : high <= 0 ? -1 : 2;
}

namespace {

int BitsOf(const Enclosure& a, const Enclosure& b) { return std::max(a.Bits(), b.Bits()); }

} // namespace

Enclosure operator+(const Enclosure& a, const Enclosure& b)
{
    if (a.exact_ && b.exact_)
        return Enclosure(a.low_ + b.low_, BitsOf(a, b));
    return Enclosure(a.low_ + b.low_, a.high_ + b.high_, BitsOf(a, b));
}

Enclosure Enclosure::operator-() const
{
    Enclosure r = *this;
    r.low_ = -high_;
    r.high_ = -low_;
    return r;
}

Enclosure operator-(const Enclosure& a, const Enclosure& b) { return a + -b; }

Enclosure operator*(const Enclosure& a, const Enclosure& b)
{
    const int bits = BitsOf(a, b);
    if (a.exact_ && b.exact_)
        return Enclosure(a.low_ * b.low_, bits);
    if ((a.exact_ && a.low_.IsZero()) || (b.exact_ && b.low_.IsZero()))
        return Enclosure(Rational(), bits);
    // The extremes of a product over a box lie at its corners.
    Rational corners[4] = {a.low_ * b.low_, a.low_ * b.high_, a.high_ * b.low_, a.high_ * b.high_};
    const Rational* lowest = &corners[0];
    const Rational* highest = &corners[0];
    for (const Rational& c : corners) {
        if (c < *lowest)
            lowest = &c;
        if (*highest < c)
            highest = &c;
    }
    return Enclosure(*lowest, *highest, bits);
}

Enclosure operator/(const Enclosure& a, const Enclosure& b)
{
    const int sign = b.Sign();
    if (sign != 1 && sign != -1)
        std::abort(); // the caller checks that the divisor keeps away from zero
    const int bits = BitsOf(a, b);
    if (a.exact_ && b.exact_)
        return Enclosure(a.low_ / b.low_, bits);
    // 1 / b is [1 / high, 1 / low] for a divisor of one sign.
    const Rational one(1);
    Enclosure inverse(one / b.high_, one / b.low_, bits);
    return a * inverse;
}

Enclosure Ln(const Enclosure& a)
{
    if (a.Sign() != 1)
        std::abort(); // the formulas take logarithms of positive quantities only
    if (a.exact_ && a.low_ == Rational(1))
        return Enclosure(Rational(), a.bits_);
    const LogarithmBounds low = BoundLog(a.low_, a.bits_);
    if (a.exact_)
        return Enclosure(low.low, low.high, a.bits_);
    return Enclosure(low.low, BoundLog(a.high_, a.bits_).high, a.bits_);
}

Enclosure Exp(const Enclosure& a)
{
    if (a.exact_ && a.low_.IsZero())
        return Enclosure(Rational(1), a.bits_);
    const ExponentialBoundsOf low = BoundExp(a.low_, a.bits_);
    if (a.exact_)
        return Enclosure(low.low, low.high, a.bits_);
    return Enclosure(low.low, BoundExp(a.high_, a.bits_).high, a.bits_);
}

} // namespace wilks
