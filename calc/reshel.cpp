// Reshel = total x (A (x + B)^D + C), x the body weight clamped to [50, 174.75] kg for men
// and [40, 118.75] kg for women; 0 when the body weight or the total is zero. x + B stays
// above 19 within the clamps.
#include "formula_arithmetic.h"
#include "wilks.h"

namespace wilks {

namespace {

struct Set {
    Coefficient a, b, c, d;
    DecimalValue low, high;
};
struct Published {
    Set men, women;
};

const Published& Reshel()
{
    static const Published p = {
        {Coefficient("23740.8329088123"), Coefficient("-9.75618720662844"), Coefficient("0.787990994925928"),
         Coefficient("-2.68445158813578"), DecimalOf("50"), DecimalOf("174.75")},
        {Coefficient("239.894659799145"), Coefficient("-20.5105859285582"), Coefficient("1.16052601684125"),
         Coefficient("-1.61417872668708"), DecimalOf("40"), DecimalOf("118.75")}};
    return p;
}

} // namespace

template <class Arithmetic>
MaybeScore<Arithmetic> ReshelScore(const Arithmetic& a, const Lifter& lifter)
{
    if (lifter.total.digits.empty() || lifter.bodyWeight.digits.empty())
        return a.Whole(0);
    const Set& k = lifter.sexIndex == kMen ? Reshel().men : Reshel().women;
    const auto x = a.Of(Clamped(lifter.bodyWeight, k.low, k.high));
    return a.Of(lifter.total) * (a.Of(k.a) * Power(x + a.Of(k.b), a.Of(k.d)) + a.Of(k.c));
}
WILKS_FORMULA_ON_BOTH_PATHS(ReshelScore);

} // namespace wilks
