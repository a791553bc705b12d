// Wilks 2020 = total x 600 / (a + b x + c x^2 + d x^3 + e x^4 + f x^5), x the body weight
// clamped to [40, 200.95] kg for men and [40, 150.95] kg for women; 0 when the body
// weight or the total is zero. The coefficients are the ones the formula's author sent to
// the federations in March 2020, which the public results database and meet software use.
#include "formula_arithmetic.h"
#include "wilks.h"

namespace wilks {

namespace {

struct Published {
    Coefficient men[6], women[6]; // a to f: lowest power first
    DecimalValue low, menHigh, womenHigh;
};

const Published& Wilks2020()
{
    static const Published p = {
        {Coefficient("47.4617885411949"), Coefficient("8.47206137941125"), Coefficient("0.073694103462609"),
         Coefficient("-0.00139583381094385"), Coefficient("7.07665973070743e-6"),
         Coefficient("-1.20804336482315e-8")},
        {Coefficient("-125.425539779509"), Coefficient("13.7121941940668"), Coefficient("-0.0330725063103405"),
         Coefficient("-0.0010504000506583"), Coefficient("9.38773881462799e-6"),
         Coefficient("-2.3334613884954e-8")},
        DecimalOf("40"), DecimalOf("200.95"), DecimalOf("150.95")};
    return p;
}

} // namespace

template <class Arithmetic>
MaybeScore<Arithmetic> Wilks2020Score(const Arithmetic& a, const Lifter& lifter)
{
    if (lifter.total.digits.empty() || lifter.bodyWeight.digits.empty())
        return a.Whole(0);
    const Published& p = Wilks2020();
    const bool men = lifter.sexIndex == kMen;
    const auto x = a.Of(Clamped(lifter.bodyWeight, p.low, men ? p.menHigh : p.womenHigh));
    return a.Of(lifter.total) * a.Whole(600) / Polynomial(a, men ? p.men : p.women, x);
}
WILKS_FORMULA_ON_BOTH_PATHS(Wilks2020Score);

} // namespace wilks
