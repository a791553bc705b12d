#include "wilks.h"

#include "engine_environment.h"
#include "errors.h"

namespace wilks {

const WilksCoefficients& CoefficientsFor(int sexIndex)
{
    return sexIndex == kWomen ? WomenCoefficients : MenCoefficients;
}

const BodyWeightRange& BodyWeightRangeFor(int sexIndex)
{
    return sexIndex == kWomen ? WomenBodyWeightRange : MenBodyWeightRange;
}

bool BodyWeightRange::Contains(Real w) const noexcept
{
    ModelArithmeticScope environment;
    Materialise(w);
    bool inside = w >= low && w <= high;
    Materialise(inside);
    return inside;
}

bool TryComputeWilksScore(int sexIndex, Real w, Real total, Real& score) noexcept
{
    ModelArithmeticScope environment;
    Materialise(w);
    Materialise(total);
    const WilksCoefficients& k = CoefficientsFor(sexIndex);

    // The order is part of the result: each power is built again from the left,
    // one rounding per operation, nothing fused (see -ffp-contract=off) and nothing
    // narrower than the extended format (a double intermediate would round twice).
    Real s = k.b * w;
    s = s + k.a;
    Real t = k.c * w;
    t = t * w;
    s = s + t;
    t = k.d * w;
    t = t * w;
    t = t * w;
    s = s + t;
    t = k.e * w;
    t = t * w;
    t = t * w;
    t = t * w;
    s = s + t;
    t = k.f * w;
    t = t * w;
    t = t * w;
    t = t * w;
    t = t * w;
    s = s + t;

    Real n = total * kScaleFactor;
    Real result = n / s;
    Materialise(n);
    Materialise(result);
    if (n.IsInfinite())
        return false;
    score = result;
    return true;
}

Real ComputeWilksScore(int sexIndex, Real bodyWeight, Real total)
{
    Real score;
    if (!TryComputeWilksScore(sexIndex, bodyWeight, total, score))
        throw EOverflow();
    return score;
}

} // namespace wilks
