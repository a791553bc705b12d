#include "rational.h"

#include <cstdlib>
#include <utility>

namespace wilks {

Rational::Rational(std::int64_t value)
    : negative_(value < 0), numerator_(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value))
{
}

Rational::Rational(bool negative, Natural numerator, Natural denominator)
    : negative_(negative), numerator_(std::move(numerator)), denominator_(std::move(denominator))
{
}

Rational Rational::FromDecimal(const DecimalValue& value)
{
    const Fraction f = FractionOf(value);
    return Rational(value.negative, f.numerator, f.denominator);
}

Rational Rational::FromText(std::string_view text)
{
    DecimalValue value;
    if (!TryReadExactDecimal(text, '.', value))
        std::abort();
    return FromDecimal(value);
}

Rational Rational::operator-() const
{
    Rational r = *this;
    r.negative_ = !negative_;
    return r;
}

Rational operator+(const Rational& a, const Rational& b)
{
    if (a.IsZero())
        return b;
    if (b.IsZero())
        return a;
    const bool sameDenominator = a.denominator_ == b.denominator_;
    Natural x = sameDenominator ? a.numerator_ : a.numerator_ * b.denominator_;
    Natural y = sameDenominator ? b.numerator_ : b.numerator_ * a.denominator_;
    Natural denominator = sameDenominator ? a.denominator_ : a.denominator_ * b.denominator_;
    if (a.negative_ == b.negative_)
        return Rational(a.negative_, x + y, std::move(denominator));
    if (y <= x)
        return Rational(a.negative_, x - y, std::move(denominator));
    return Rational(b.negative_, y - x, std::move(denominator));
}

Rational operator*(const Rational& a, const Rational& b)
{
    return Rational(a.negative_ != b.negative_, a.numerator_ * b.numerator_, a.denominator_ * b.denominator_);
}

Rational operator/(const Rational& a, const Rational& b)
{
    if (b.IsZero())
        std::abort();
    return Rational(a.negative_ != b.negative_, a.numerator_ * b.denominator_, a.denominator_ * b.numerator_);
}

int Rational::Compare(const Rational& a, const Rational& b)
{
    const int sa = a.Sign(), sb = b.Sign();
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (sa == 0)
        return 0;
    const int magnitude = Natural::Compare(a.numerator_ * b.denominator_, b.numerator_ * a.denominator_);
    return sa > 0 ? magnitude : -magnitude;
}

namespace {

// |value| x 2^bits rounded to a whole number, up or down, over 2^bits.
Rational OnGrid(const Natural& numerator, const Natural& denominator, bool negative, int bits, bool up)
{
    Natural scaled = numerator, quotient, remainder;
    scaled.ShiftLeft(bits);
    Natural::Divide(scaled, denominator, quotient, remainder);
    if (up && !remainder.IsZero())
        quotient += Natural(1);
    return Rational(negative, std::move(quotient), Natural::PowerOfTwo(bits));
}

} // namespace

Rational Rational::RoundedDown(int bits) const
{
    return OnGrid(numerator_, denominator_, IsNegative(), bits, IsNegative());
}

Rational Rational::RoundedUp(int bits) const
{
    return OnGrid(numerator_, denominator_, IsNegative(), bits, !IsNegative());
}

} // namespace wilks
