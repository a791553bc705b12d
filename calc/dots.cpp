// DOTS = total x 500 / (A x^4 + B x^3 + C x^2 + D x + E), x the body weight clamped to
// [40, 210] kg for men and [40, 150] kg for women. No zero case other than a zero total.
#include "exact_formulas.h"
#include "wilks.h"

namespace wilks {

namespace {

// The published coefficients, as integers over 10^10 (E, D, C, B, A: lowest power first).
//   men:   A = -0.0000010930, B = 0.0007391293, C = -0.1918759221, D = 24.0900756,  E = -307.75076
//   women: A = -0.0000010706, B = 0.0005158568, C = -0.1126655495, D = 13.6175032,  E = -57.96288
constexpr DecimalPolynomial kMenPolynomial = {{-3077507600000, 240900756000, -1918759221, 7391293, -10930, 0}, 4, 10};
constexpr DecimalPolynomial kWomenPolynomial = {{-579628800000, 136175032000, -1126655495, 5158568, -10706, 0}, 4, 10};

const DecimalValue kLow = {false, "4", 1};       // 40
const DecimalValue kMenHigh = {false, "21", 1};  // 210
const DecimalValue kWomenHigh = {false, "15", 1}; // 150

} // namespace

ScoreBounds DotsScore(int sexIndex, const DecimalValue& bodyWeight, const DecimalValue& total)
{
    const bool men = sexIndex == kMen;
    return PolynomialQuotient(total, 500, men ? kMenPolynomial : kWomenPolynomial,
                              Clamped(bodyWeight, kLow, men ? kMenHigh : kWomenHigh));
}

} // namespace wilks
