// Schwartz (men), x the body weight clamped to [40, 166] kg: up to 126 kg
//   6.31926 - 0.262349 x + 0.511550e-2 x^2 - 0.519738e-4 x^3 + 0.267626e-6 x^4
//           - 0.540132e-9 x^5 - 0.728875e-13 x^6,
// then straight lines: above 126 up to 136 0.5210 - 0.0012 (x - 125); above 136 up to 146
// 0.5090 - 0.0011 (x - 135); above 146 up to 156 0.4980 - 0.0010 (x - 145); above 156
// 0.4879 - 0.00088185 (x - 155).
// Malone (women) = 106.011586323613 y^-1.293027130579051 + 0.322935585328304,
// y = max(x, 29.24).
// Schwartz/Malone = total x the coefficient; 0 when the body weight or the total is zero.
#include "schwartz_malone.h"

#include "wilks.h"

namespace wilks {

namespace {

struct Line { // value - slope (x - from), for x above `above`
    DecimalValue above;
    Coefficient value, slope;
    DecimalValue from;
};
struct Published {
    Coefficient schwartz[7];
    DecimalValue polynomialUpTo;
    Line lines[4];
    DecimalValue schwartzLow, schwartzHigh;
    Coefficient maloneFactor, maloneExponent, maloneAddend;
    DecimalValue maloneLowest;
};

const Published& SchwartzMalone()
{
    static const Published p = {
        {Coefficient("6.31926"), Coefficient("-0.262349"), Coefficient("0.511550e-2"), Coefficient("-0.519738e-4"),
         Coefficient("0.267626e-6"), Coefficient("-0.540132e-9"), Coefficient("-0.728875e-13")},
        DecimalOf("126"),
        {{DecimalOf("126"), Coefficient("0.5210"), Coefficient("0.0012"), DecimalOf("125")},
         {DecimalOf("136"), Coefficient("0.5090"), Coefficient("0.0011"), DecimalOf("135")},
         {DecimalOf("146"), Coefficient("0.4980"), Coefficient("0.0010"), DecimalOf("145")},
         {DecimalOf("156"), Coefficient("0.4879"), Coefficient("0.00088185"), DecimalOf("155")}},
        DecimalOf("40"),
        DecimalOf("166"),
        Coefficient("106.011586323613"),
        Coefficient("-1.293027130579051"),
        Coefficient("0.322935585328304"),
        DecimalOf("29.24")};
    return p;
}

} // namespace

template <class Arithmetic>
typename Arithmetic::Number SchwartzCoefficient(const Arithmetic& a, const DecimalValue& bodyWeight)
{
    const Published& p = SchwartzMalone();
    const DecimalValue& clamped = Clamped(bodyWeight, p.schwartzLow, p.schwartzHigh);
    const auto x = a.Of(clamped);
    if (CompareDecimals(clamped, p.polynomialUpTo) <= 0)
        return Polynomial(a, p.schwartz, x);
    const Line* line = &p.lines[0];
    for (const Line& next : p.lines)
        if (CompareDecimals(clamped, next.above) > 0)
            line = &next;
    return a.Of(line->value) - a.Of(line->slope) * (x - a.Of(line->from));
}

template <class Arithmetic>
typename Arithmetic::Number MaloneCoefficient(const Arithmetic& a, const DecimalValue& bodyWeight)
{
    const Published& p = SchwartzMalone();
    const DecimalValue& y = CompareDecimals(bodyWeight, p.maloneLowest) < 0 ? p.maloneLowest : bodyWeight;
    return a.Of(p.maloneFactor) * Power(a.Of(y), a.Of(p.maloneExponent)) + a.Of(p.maloneAddend);
}

template <class Arithmetic>
MaybeScore<Arithmetic> SchwartzMaloneScore(const Arithmetic& a, const Lifter& lifter)
{
    if (lifter.total.digits.empty() || lifter.bodyWeight.digits.empty())
        return a.Whole(0);
    const auto coefficient = lifter.sexIndex == kMen ? SchwartzCoefficient(a, lifter.bodyWeight)
                                                     : MaloneCoefficient(a, lifter.bodyWeight);
    return a.Of(lifter.total) * coefficient;
}

template Approximation SchwartzCoefficient(const FastArithmetic&, const DecimalValue&);
template Enclosure SchwartzCoefficient(const ExactArithmetic&, const DecimalValue&);
template Approximation MaloneCoefficient(const FastArithmetic&, const DecimalValue&);
template Enclosure MaloneCoefficient(const ExactArithmetic&, const DecimalValue&);
WILKS_FORMULA_ON_BOTH_PATHS(SchwartzMaloneScore);

} // namespace wilks
