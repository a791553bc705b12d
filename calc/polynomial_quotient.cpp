#include "exact_formulas.h"

namespace wilks {

const DecimalValue& Clamped(const DecimalValue& x, const DecimalValue& low, const DecimalValue& high)
{
    if (CompareDecimals(x, low) < 0)
        return low;
    if (CompareDecimals(x, high) > 0)
        return high;
    return x;
}

// With x = X / 10^k (X whole) and c_i = C_i / 10^d:
//   p(x) = sum C_i X^i 10^(k (n - i)) / 10^(d + k n),   n the degree,
// so total x factor / p(x) = t x factor x 10^(d + k n) x 10^e / sum(...), total = t x 10^e.
ScoreBounds PolynomialQuotient(const DecimalValue& total, std::uint32_t factor, const DecimalPolynomial& p,
                               const DecimalValue& x)
{
    ScoreBounds score;
    if (total.digits.empty()) {
        score.zero = true;
        return score;
    }
    Natural whole = Natural::FromDigits(x.digits);
    int k = 0;
    if (x.exponent >= 0)
        whole.MultiplyByPowerOfTen(static_cast<int>(x.exponent));
    else
        k = static_cast<int>(-x.exponent);

    Natural positive, negative, power(1);
    for (int i = 0; i <= p.degree; ++i) {
        const std::int64_t c = p.coefficients[i];
        if (c != 0) {
            Natural term = power * Natural(static_cast<std::uint64_t>(c < 0 ? -c : c));
            term.MultiplyByPowerOfTen(k * (p.degree - i));
            (c < 0 ? negative : positive) += term;
        }
        power = power * whole;
    }
    const bool polynomialNegative = positive < negative;
    Natural value = polynomialNegative ? negative - positive : positive - negative;
    if (value.IsZero()) { // no clamp range reaches a root of the published polynomials
        score.zero = true;
        return score;
    }
    Natural numerator = Natural::FromDigits(total.digits);
    numerator.MultiplyAdd(factor);
    numerator.MultiplyByPowerOfTen(p.decimals + k * p.degree);
    if (total.exponent >= 0)
        numerator.MultiplyByPowerOfTen(static_cast<int>(total.exponent));
    else
        value.MultiplyByPowerOfTen(static_cast<int>(-total.exponent));
    score.negative = total.negative != polynomialNegative;
    score.low = {std::move(numerator), std::move(value)};
    return score;
}

} // namespace wilks
