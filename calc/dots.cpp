// DOTS = total x 500 / (A x^4 + B x^3 + C x^2 + D x + E), x the body weight clamped to
// [40, 210] kg for men and [40, 150] kg for women. No zero case other than a zero total.
#include "formula_arithmetic.h"
#include "wilks.h"

namespace wilks {

namespace {

struct Published {
    Coefficient men[5], women[5]; // E, D, C, B, A: lowest power first
    DecimalValue low, menHigh, womenHigh;
};

const Published& Dots()
{
    static const Published p = {
        {Coefficient("-307.75076"), Coefficient("24.0900756"), Coefficient("-0.1918759221"),
         Coefficient("0.0007391293"), Coefficient("-0.0000010930")},
        {Coefficient("-57.96288"), Coefficient("13.6175032"), Coefficient("-0.1126655495"),
         Coefficient("0.0005158568"), Coefficient("-0.0000010706")},
        DecimalOf("40"), DecimalOf("210"), DecimalOf("150")};
    return p;
}

} // namespace

template <class Arithmetic>
MaybeScore<Arithmetic> DotsScore(const Arithmetic& a, const Lifter& lifter)
{
    if (lifter.total.digits.empty())
        return a.Whole(0);
    const Published& p = Dots();
    const bool men = lifter.sexIndex == kMen;
    const auto x = a.Of(Clamped(lifter.bodyWeight, p.low, men ? p.menHigh : p.womenHigh));
    return a.Of(lifter.total) * a.Whole(500) / Polynomial(a, men ? p.men : p.women, x);
}
WILKS_FORMULA_ON_BOTH_PATHS(DotsScore);

} // namespace wilks
