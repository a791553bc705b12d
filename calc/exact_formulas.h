// The formulas decided exactly, on the exact values of the texts, in kilograms: each
// gives its score's sign and magnitude as one fraction (the rational formulas) or as
// bounds around it (IPF GL, through the rigorous exponential).
#pragma once

#include "decimal_text.h"
#include "exact_score.h"

#include <cstdint>

namespace wilks {

// A polynomial with exact decimal coefficients: c_i = coefficients[i] / 10^decimals.
struct DecimalPolynomial {
    std::int64_t coefficients[6];
    int degree;
    int decimals;
};

// total x factor / p(x) for x > 0, exactly.
ScoreBounds PolynomialQuotient(const DecimalValue& total, std::uint32_t factor, const DecimalPolynomial& p,
                               const DecimalValue& x);

// x brought within [low, high].
const DecimalValue& Clamped(const DecimalValue& x, const DecimalValue& low, const DecimalValue& high);

ScoreBounds DotsScore(int sexIndex, const DecimalValue& bodyWeight, const DecimalValue& total);
ScoreBounds Wilks2020Score(int sexIndex, const DecimalValue& bodyWeight, const DecimalValue& total);

enum class Event { FullPower, Bench };
enum class Equipment { Raw, Equipped };

// With e^-(C x) bounded to `bits` fraction bits; exact only for its zero cases.
ScoreBounds IpfGlScore(int sexIndex, Event event, Equipment equipment, const DecimalValue& bodyWeight,
                       const DecimalValue& total, int bits);

} // namespace wilks
