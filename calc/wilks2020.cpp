// Wilks 2020 = total x 600 / (a + b x + c x^2 + d x^3 + e x^4 + f x^5), x the body weight
// clamped to [40, 200.95] kg for men and [40, 150.95] kg for women; 0 when the body
// weight or the total is zero.
#include "exact_formulas.h"
#include "wilks.h"

namespace wilks {

namespace {

// The published coefficients, as integers over 10^14 (a to f: lowest power first).
//   men:   a = -99.22855411, b = 14.40581421, c = -0.015415771, d = -769734E-09,
//          e = 497549E-11,   f = -9.35418E-09
//   women: a = -219.6791486, b = 19.55345493, c = -0.167792909, d = 406937E-09,
//          e = 184095E-11,   f = -8.31427E-09
constexpr DecimalPolynomial kMenPolynomial = {
    {-9922855411000000, 1440581421000000, -1541577100000, -76973400000, 497549000, -935418}, 5, 14};
constexpr DecimalPolynomial kWomenPolynomial = {
    {-21967914860000000, 1955345493000000, -16779290900000, 40693700000, 184095000, -831427}, 5, 14};

const DecimalValue kLow = {false, "4", 1};            // 40
const DecimalValue kMenHigh = {false, "20095", -2};   // 200.95
const DecimalValue kWomenHigh = {false, "15095", -2}; // 150.95

} // namespace

ScoreBounds Wilks2020Score(int sexIndex, const DecimalValue& bodyWeight, const DecimalValue& total)
{
    if (bodyWeight.digits.empty()) {
        ScoreBounds zero;
        zero.zero = true;
        return zero;
    }
    const bool men = sexIndex == kMen;
    return PolynomialQuotient(total, 600, men ? kMenPolynomial : kWomenPolynomial,
                              Clamped(bodyWeight, kLow, men ? kMenHigh : kWomenHigh));
}

} // namespace wilks
