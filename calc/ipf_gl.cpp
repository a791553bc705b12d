// IPF GL = total x max(0, 100 / (A - B e^(-C x))), x the body weight, not clamped; 0 when
// the body weight is below 35 kg or the total is zero.
#include "exact_formulas.h"
#include "exponential.h"
#include "wilks.h"

namespace wilks {

namespace {

// The published coefficients: A and B as integers over 10^5, C over 10^6.
struct GlCoefficients {
    std::uint32_t a, b, c;
};
//                                          A            B             C
constexpr GlCoefficients kFullPower[2][2] = {
    {{119972839, 102518162, 9210},   // men raw          1199.72839   1025.18162   0.009210
     {123625115, 144921864, 16440}}, // men equipped     1236.25115   1449.21864   0.01644
    {{61032796, 104559282, 30480},   // women raw        610.32796    1045.59282   0.03048
     {75863878, 94931382, 24350}}};  // women equipped   758.63878    949.31382    0.02435
constexpr GlCoefficients kBench[2][2] = {
    {{32098041, 28140258, 10080},    // men raw          320.98041    281.40258    0.01008
     {38122073, 73379378, 23980}},   // men equipped     381.22073    733.79378    0.02398
    {{14240398, 44252671, 47240},    // women raw        142.40398    442.52671    0.04724
     {22182209, 35700377, 29370}}};  // women equipped   221.82209    357.00377    0.02937

const DecimalValue kLowest = {false, "35", 0}; // below it, the score is 0

} // namespace

// With E = e^-(C x) in [eLow, eHigh] / 2^bits, A = a / 10^5, B = b / 10^5 and total = t 10^e:
//   score = t 10^e x 100 x 10^5 x 2^bits / (a 2^bits - b 2^bits E),
// falling as E rises: the bound from eLow is the larger.
ScoreBounds IpfGlScore(int sexIndex, Event event, Equipment equipment, const DecimalValue& bodyWeight,
                       const DecimalValue& total, int bits)
{
    ScoreBounds score;
    if (total.digits.empty() || CompareDecimals(bodyWeight, kLowest) < 0) {
        score.zero = true;
        return score;
    }
    const GlCoefficients& k =
        (event == Event::Bench ? kBench : kFullPower)[sexIndex == kMen ? 0 : 1][equipment == Equipment::Raw ? 0 : 1];

    // C x = c x / 10^6, as a fraction.
    Fraction cx = FractionOf(bodyWeight);
    cx.numerator.MultiplyAdd(k.c);
    cx.denominator.MultiplyByPowerOfTen(6);
    const ExponentialBounds e = BoundExpOfMinus(cx.numerator, cx.denominator, bits);

    Natural a(k.a);
    a.ShiftLeft(bits);
    const Natural bLow = Natural(k.b) * e.low, bHigh = Natural(k.b) * e.high;
    if (!(bHigh < a)) { // the lower bound of A - B E is not positive
        if (!(bLow < a)) {
            score.zero = true; // A - B E <= 0: max(0, 100 / (A - B E)) = 0
            return score;
        }
        score.exact = false; // the bounds straddle 0: the caller asks with more bits
        score.undecided = true;
        return score;
    }
    const Fraction t = FractionOf(total);
    Natural numerator = t.numerator;
    numerator.MultiplyByPowerOfTen(7);
    numerator.ShiftLeft(bits);
    score.negative = total.negative;
    score.exact = false;
    score.low = {numerator, (a - bLow) * t.denominator};
    score.high = {numerator, (a - bHigh) * t.denominator};
    return score;
}

} // namespace wilks
