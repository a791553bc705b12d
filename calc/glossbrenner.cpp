// Glossbrenner = total x the coefficient; 0 when the body weight or the total is zero.
//   men,   below 153.05 kg: (Schwartz + Wilks) / 2,
//          from 153.05 kg:  (Schwartz - 0.000821668402557 x + 0.676940740094416) / 2;
//   women, below 106.3 kg:  (Malone + Wilks) / 2,
//          from 106.3 kg:   (Malone - 0.000313738002024 x + 0.852664892884785) / 2.
// "Wilks" is the Wilks coefficient 500 / D(x) with the calculator's published decimals,
// taken exactly (not the 80-bit model), x clamped to [40, 201.9] kg for men and
// [26.51, 154.53] kg for women; x in the straight lines is the body weight as it is.
#include "schwartz_malone.h"
#include "wilks.h"

namespace wilks {

namespace {

struct Published {
    Coefficient wilksMen[6], wilksWomen[6];
    DecimalValue menLow, menHigh, womenLow, womenHigh;
    DecimalValue menFrom, womenFrom; // where the straight line takes over from Wilks
    Coefficient menSlope, menIntercept, womenSlope, womenIntercept;
};

const Published& Glossbrenner()
{
    static const Published p = {
        {Coefficient("-216.0475144"), Coefficient("16.2606339"), Coefficient("-0.002388645"),
         Coefficient("-0.00113732"), Coefficient("7.01863E-06"), Coefficient("-1.291E-08")},
        {Coefficient("594.31747775582"), Coefficient("-27.23842536447"), Coefficient("0.82112226871"),
         Coefficient("-0.00930733913"), Coefficient("4.731582E-05"), Coefficient("-9.054E-08")},
        DecimalOf("40"), DecimalOf("201.9"), DecimalOf("26.51"), DecimalOf("154.53"),
        DecimalOf("153.05"), DecimalOf("106.3"),
        Coefficient("0.000821668402557"), Coefficient("0.676940740094416"),
        Coefficient("0.000313738002024"), Coefficient("0.852664892884785")};
    return p;
}

} // namespace

template <class Arithmetic>
MaybeScore<Arithmetic> GlossbrennerScore(const Arithmetic& a, const Lifter& lifter)
{
    if (lifter.total.digits.empty() || lifter.bodyWeight.digits.empty())
        return a.Whole(0);
    const Published& p = Glossbrenner();
    const DecimalValue& x = lifter.bodyWeight;
    const bool men = lifter.sexIndex == kMen;
    const auto base = men ? SchwartzCoefficient(a, x) : MaloneCoefficient(a, x);
    const auto line = [&](const Coefficient& slope, const Coefficient& intercept) {
        return a.Of(intercept) - a.Of(slope) * a.Of(x);
    };
    const auto wilks = [&](const Coefficient (&c)[6], const DecimalValue& low, const DecimalValue& high) {
        return a.Whole(500) / Polynomial(a, c, a.Of(Clamped(x, low, high)));
    };
    typename Arithmetic::Number other;
    if (men)
        other = CompareDecimals(x, p.menFrom) < 0 ? wilks(p.wilksMen, p.menLow, p.menHigh)
                                                  : line(p.menSlope, p.menIntercept);
    else
        other = CompareDecimals(x, p.womenFrom) < 0 ? wilks(p.wilksWomen, p.womenLow, p.womenHigh)
                                                    : line(p.womenSlope, p.womenIntercept);
    return a.Of(lifter.total) * (base + other) / a.Whole(2);
}
WILKS_FORMULA_ON_BOTH_PATHS(GlossbrennerScore);

} // namespace wilks
