// NASA points = total / x x (0.00620912 x + 0.565697), x the body weight, for men and women
// alike; 0 below 30 kg or for a zero total.
#include "formula_arithmetic.h"

namespace wilks {

namespace {

struct Published {
    Coefficient slope, intercept;
    DecimalValue lowest;
};

const Published& Nasa()
{
    static const Published p = {Coefficient("0.00620912"), Coefficient("0.565697"), DecimalOf("30")};
    return p;
}

} // namespace

template <class Arithmetic>
MaybeScore<Arithmetic> NasaScore(const Arithmetic& a, const Lifter& lifter)
{
    const Published& p = Nasa();
    if (lifter.total.digits.empty() || CompareDecimals(lifter.bodyWeight, p.lowest) < 0)
        return a.Whole(0);
    const auto x = a.Of(lifter.bodyWeight);
    return a.Of(lifter.total) / x * (a.Of(p.slope) * x + a.Of(p.intercept));
}
WILKS_FORMULA_ON_BOTH_PATHS(NasaScore);

} // namespace wilks
