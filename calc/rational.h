// A signed fraction of any size: the exact value of a text or of a published coefficient,
// and of the rational formulas built from them. Never reduced: the formulas' inputs have
// few digits, and a common factor costs less to carry than to find.
#pragma once

#include "decimal_text.h"
#include "exact_score.h"
#include "natural.h"

#include <string_view>

namespace wilks {

class Rational {
public:
    Rational() = default; // zero
    explicit Rational(std::int64_t value);
    Rational(bool negative, Natural numerator, Natural denominator);

    static Rational FromDecimal(const DecimalValue& value);
    // A published decimal ("-1.20804336482315e-8"): aborts on a text the reader refuses,
    // which only a mistyped table could give.
    static Rational FromText(std::string_view text);

    bool IsZero() const { return numerator_.IsZero(); }
    bool IsNegative() const { return negative_ && !IsZero(); }
    int Sign() const { return IsZero() ? 0 : negative_ ? -1 : 1; }
    const Natural& Numerator() const { return numerator_; }
    const Natural& Denominator() const { return denominator_; }
    // |this| as the exact writer takes it.
    Fraction Magnitude() const { return {numerator_, denominator_}; }

    Rational operator-() const;
    friend Rational operator+(const Rational& a, const Rational& b);
    friend Rational operator-(const Rational& a, const Rational& b) { return a + -b; }
    friend Rational operator*(const Rational& a, const Rational& b);
    // b must not be zero.
    friend Rational operator/(const Rational& a, const Rational& b);

    static int Compare(const Rational& a, const Rational& b);
    friend bool operator<(const Rational& a, const Rational& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const Rational& a, const Rational& b) { return Compare(a, b) <= 0; }
    friend bool operator==(const Rational& a, const Rational& b) { return Compare(a, b) == 0; }

    // floor(this x 2^bits) and ceil(this x 2^bits), as fractions over 2^bits: the nearest
    // values of that grid below and above.
    Rational RoundedDown(int bits) const;
    Rational RoundedUp(int bits) const;

private:
    bool negative_ = false;
    Natural numerator_, denominator_{1};
};

} // namespace wilks
