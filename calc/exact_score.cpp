#include "exact_score.h"

#include <algorithm>

namespace wilks {

namespace {

// The sign of n / d - 10^power.
int CompareWithPowerOfTen(const Natural& n, const Natural& d, long long power)
{
    if (power >= 0) {
        Natural scaled = d;
        scaled.MultiplyByPowerOfTen(static_cast<int>(power));
        return Natural::Compare(n, scaled);
    }
    Natural scaled = n;
    scaled.MultiplyByPowerOfTen(static_cast<int>(-power));
    return Natural::Compare(scaled, d);
}

// The E with 10^(E - 1) <= n / d < 10^E, for n / d > 0: first from the bit lengths
// (log10 2 = 0.30103 within 10^-6 is enough for exponents of a few tens of thousands),
// then settled by exact comparisons.
long long DecimalExponent(const Natural& n, const Natural& d)
{
    const long long bits = static_cast<long long>(n.BitLength()) - d.BitLength();
    const long long scaled = bits * 30103;
    long long e = (scaled >= 0 ? scaled / 100000 : -((-scaled + 99999) / 100000)) + 1;
    while (CompareWithPowerOfTen(n, d, e) >= 0)
        ++e;
    while (CompareWithPowerOfTen(n, d, e - 1) < 0)
        --e;
    return e;
}

// What FormatFixed keeps of the value n / d > 0 (see WriteScore), from one rounding of the
// exact value, half away from zero.
RoundedDecimal RoundFraction(const Fraction& value, int digits, int significant)
{
    RoundedDecimal r;
    const Natural& n = value.numerator;
    const Natural& d = value.denominator;
    if (n.IsZero())
        return r;
    const long long e = DecimalExponent(n, d);
    const long long reach = e + digits;
    if (reach < 0)
        return r;
    const long long kept = std::min<long long>(reach, significant);
    // q = floor(v x 10^s + 1/2) = floor((2 n 10^s + d) / 2 d), with s = kept - e.
    const long long s = kept - e;
    Natural top = n, bottom = d;
    if (s >= 0)
        top.MultiplyByPowerOfTen(static_cast<int>(s));
    else
        bottom.MultiplyByPowerOfTen(static_cast<int>(-s));
    top.ShiftLeft(1);
    top += bottom;
    bottom.ShiftLeft(1);
    Natural q, ignored;
    Natural::Divide(top, bottom, q, ignored);
    if (q.IsZero())
        return r;
    std::string text = q.ToDigits();
    r.exponent = static_cast<int>(e);
    if (static_cast<long long>(text.size()) > kept) { // carried into a new leading digit: 10^kept
        text = "1";
        ++r.exponent;
    }
    while (text.back() == '0')
        text.pop_back();
    r.count = static_cast<int>(text.size());
    std::copy(text.begin(), text.end(), r.digits);
    return r;
}

bool SameRounding(const RoundedDecimal& a, const RoundedDecimal& b)
{
    return a.count == b.count && (a.count == 0 || (a.exponent == b.exponent && a.Digits() == b.Digits()));
}

} // namespace

std::optional<std::string> FormatExactScore(const ScoreBounds& score, int digits, int significant, char separator)
{
    significant = std::clamp(significant, 0, 18);
    if (score.undecided)
        return std::nullopt;
    if (score.zero)
        return WriteScore(RoundedDecimal{}, digits, significant, separator);
    RoundedDecimal r = RoundFraction(score.low, digits, significant);
    // The rounded value never decreases as the value grows: equal at both bounds, it is
    // the same everywhere between them.
    if (!score.exact && !SameRounding(r, RoundFraction(score.high, digits, significant)))
        return std::nullopt;
    r.negative = score.negative;
    return WriteScore(r, digits, significant, separator);
}

Fraction FractionOf(const DecimalValue& value)
{
    Fraction f;
    f.numerator = Natural::FromDigits(value.digits);
    if (value.exponent >= 0)
        f.numerator.MultiplyByPowerOfTen(static_cast<int>(value.exponent));
    else
        f.denominator = Natural::PowerOfTen(static_cast<int>(-value.exponent));
    return f;
}

int CompareDecimals(const DecimalValue& a, const DecimalValue& b)
{
    const bool aZero = a.digits.empty(), bZero = b.digits.empty();
    if (aZero && bZero)
        return 0;
    const bool aNegative = !aZero && a.negative, bNegative = !bZero && b.negative;
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    const int flip = aNegative ? -1 : 1; // both of one sign: compare the magnitudes
    if (aZero || bZero)
        return aZero ? -flip : flip;
    // The place of the leading digit decides first; then the digits, the shorter run
    // padded with zeros.
    const long long aPlace = a.exponent + static_cast<long long>(a.digits.size());
    const long long bPlace = b.exponent + static_cast<long long>(b.digits.size());
    if (aPlace != bPlace)
        return aPlace < bPlace ? -flip : flip;
    const std::size_t length = std::max(a.digits.size(), b.digits.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char x = i < a.digits.size() ? a.digits[i] : '0';
        const char y = i < b.digits.size() ? b.digits[i] : '0';
        if (x != y)
            return x < y ? -flip : flip;
    }
    return 0;
}

} // namespace wilks
