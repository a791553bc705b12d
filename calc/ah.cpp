// AH (Haleczko) = total x K / (log10 x)^P, x the body weight clamped to [32, 157] kg for
// men (K = 3.2695, P = 1.95) and [28, 112] kg for women (K = 2.7566, P = 1.8); 0 when the
// body weight or the total is zero. log10 x > 1.44 within the clamps.
#include "formula_arithmetic.h"
#include "wilks.h"

namespace wilks {

namespace {

struct Set {
    Coefficient k, p;
    DecimalValue low, high;
};
struct Published {
    Set men, women;
};

const Published& Ah()
{
    static const Published p = {{Coefficient("3.2695"), Coefficient("1.95"), DecimalOf("32"), DecimalOf("157")},
                                {Coefficient("2.7566"), Coefficient("1.8"), DecimalOf("28"), DecimalOf("112")}};
    return p;
}

} // namespace

template <class Arithmetic>
MaybeScore<Arithmetic> AhScore(const Arithmetic& a, const Lifter& lifter)
{
    if (lifter.total.digits.empty() || lifter.bodyWeight.digits.empty())
        return a.Whole(0);
    const Set& k = lifter.sexIndex == kMen ? Ah().men : Ah().women;
    const auto x = a.Of(Clamped(lifter.bodyWeight, k.low, k.high));
    const auto log10 = Ln(x) / a.LnTen();
    return a.Of(lifter.total) * a.Of(k.k) / Power(log10, a.Of(k.p));
}
WILKS_FORMULA_ON_BOTH_PATHS(AhScore);

} // namespace wilks
