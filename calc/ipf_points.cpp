// IPF points (2019) = max(0, 500 + 100 (total - (m1 ln x - m2)) / (d1 ln x - d2)), x the
// body weight, not clamped; 0 below 40 kg and for a zero total (a lifter who bombed out
// scores nothing, though the line through the sets' means is above 0 at a zero total for
// many of them). One set of (m1, m2, d1, d2) for each event,
// sex and equipment (raw: raw, wraps, straps; equipped: single-ply, multi-ply).
#include "formula_arithmetic.h"
#include "wilks.h"

namespace wilks {

namespace {

struct Set {
    Coefficient m1, m2, d1, d2;
};
struct Published {
    Set sets[4][2][2]; // [full power, bench, squat, deadlift][men, women][raw, equipped]
    DecimalValue lowest;
};

#define SET(m1, m2, d1, d2) {Coefficient(m1), Coefficient(m2), Coefficient(d1), Coefficient(d2)}
const Published& IpfPoints()
{
    static const Published p = {
        {
            // full power
            {{SET("310.67", "857.785", "53.216", "147.0835"),      // men raw
              SET("387.265", "1121.28", "80.6324", "222.4896")},   // men equipped
             {SET("125.1435", "228.03", "34.5246", "86.8301"),     // women raw
              SET("176.58", "373.315", "48.4534", "110.0103")}},   // women equipped
            // bench press
            {{SET("86.4745", "259.155", "17.57845", "53.122"),
              SET("133.94", "441.465", "35.3938", "113.0057")},
             {SET("25.0485", "43.848", "6.7172", "13.952"),
              SET("49.106", "124.209", "23.199", "67.492")}},
            // squat
            {{SET("123.1", "363.085", "25.1667", "75.4311"),
              SET("150.485", "446.445", "36.5155", "103.7061")},
             {SET("50.479", "105.632", "19.1846", "56.2215"),
              SET("74.6855", "171.585", "21.9475", "52.2948")}},
            // deadlift
            {{SET("103.5355", "244.765", "15.3714", "31.5022"),
              SET("110.135", "263.66", "14.996", "23.011")},
             {SET("47.136", "67.349", "9.1555", "13.67"),
              SET("51.002", "69.8265", "8.5802", "5.7258")}},
        },
        DecimalOf("40")};
    return p;
}
#undef SET

int EventIndex(Event event)
{
    switch (event) {
    case Event::FullPower:
        return 0;
    case Event::Bench:
        return 1;
    case Event::Squat:
        return 2;
    case Event::Deadlift:
        return 3;
    }
    return 0;
}

} // namespace

// From 40 kg on, d1 ln x - d2 > 10 for every set: the quotient never comes near a pole.
template <class Arithmetic>
MaybeScore<Arithmetic> IpfPointsScore(const Arithmetic& a, const Lifter& lifter)
{
    const Published& p = IpfPoints();
    if (lifter.total.digits.empty() || CompareDecimals(lifter.bodyWeight, p.lowest) < 0)
        return a.Whole(0);
    const Set& k = p.sets[EventIndex(lifter.event)][lifter.sexIndex == kMen ? 0 : 1]
                         [lifter.equipment == Equipment::Raw ? 0 : 1];
    const auto logarithm = Ln(a.Of(lifter.bodyWeight));
    const auto expected = a.Of(k.m1) * logarithm - a.Of(k.m2);
    const auto spread = a.Of(k.d1) * logarithm - a.Of(k.d2);
    const auto points = a.Whole(500) + a.Whole(100) * (a.Of(lifter.total) - expected) / spread;
    switch (points.Sign()) {
    case 1:
        return points;
    case 2:
        return std::nullopt;
    default:
        return a.Whole(0);
    }
}
WILKS_FORMULA_ON_BOTH_PATHS(IpfPointsScore);

} // namespace wilks
