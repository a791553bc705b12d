// IPF GL = total x max(0, 100 / (A - B e^(-C x))), x the body weight, not clamped; 0 when
// the body weight is below 35 kg or the total is zero. Published for full power and the
// bench press only.
#include "formula_arithmetic.h"
#include "wilks.h"

namespace wilks {

namespace {

struct Set {
    Coefficient a, b, c;
};
struct Published {
    Set fullPower[2][2], bench[2][2]; // [men, women][raw, equipped]
    DecimalValue lowest;              // below it, the score is 0
};

const Published& IpfGl()
{
    static const Published p = {
        {{{Coefficient("1199.72839"), Coefficient("1025.18162"), Coefficient("0.009210")},   // men raw
          {Coefficient("1236.25115"), Coefficient("1449.21864"), Coefficient("0.01644")}},   // men equipped
         {{Coefficient("610.32796"), Coefficient("1045.59282"), Coefficient("0.03048")},     // women raw
          {Coefficient("758.63878"), Coefficient("949.31382"), Coefficient("0.02435")}}},    // women equipped
        {{{Coefficient("320.98041"), Coefficient("281.40258"), Coefficient("0.01008")},      // men raw
          {Coefficient("381.22073"), Coefficient("733.79378"), Coefficient("0.02398")}},     // men equipped
         {{Coefficient("142.40398"), Coefficient("442.52671"), Coefficient("0.04724")},      // women raw
          {Coefficient("221.82209"), Coefficient("357.00377"), Coefficient("0.02937")}}},    // women equipped
        DecimalOf("35")};
    return p;
}

} // namespace

template <class Arithmetic>
MaybeScore<Arithmetic> IpfGlScore(const Arithmetic& a, const Lifter& lifter)
{
    const Published& p = IpfGl();
    if (lifter.total.digits.empty() || CompareDecimals(lifter.bodyWeight, p.lowest) < 0)
        return a.Whole(0);
    const Set& k = (lifter.event == Event::Bench ? p.bench : p.fullPower)[lifter.sexIndex == kMen ? 0 : 1]
                                                                         [lifter.equipment == Equipment::Raw ? 0 : 1];
    const auto denominator = a.Of(k.a) - a.Of(k.b) * Exp(-(a.Of(k.c) * a.Of(lifter.bodyWeight)));
    switch (denominator.Sign()) {
    case 1:
        return a.Of(lifter.total) * a.Whole(100) / denominator;
    case 2:
        return std::nullopt; // too close to zero to tell
    default:
        return a.Whole(0); // 100 / (A - B e^(-C x)) <= 0: max(0, ...) = 0
    }
}
WILKS_FORMULA_ON_BOTH_PATHS(IpfGlScore);

} // namespace wilks
