#include "wilks.h"

#include "errors.h"
#include "fpu.h"

#include <cfenv>
#include <cmath>

namespace wilks {

const WilksCoefficients& CoefficientsFor(int sexIndex)
{
    return sexIndex == kWomen ? WomenCoefficients : MenCoefficients;
}

const BodyWeightRange& BodyWeightRangeFor(int sexIndex)
{
    return sexIndex == kWomen ? WomenBodyWeightRange : MenBodyWeightRange;
}

namespace {

// Restores the x87 exception flags on the way out, whatever the arithmetic raised
// (inexact always, overflow for a gigantic total). The cheap path: flags were clear.
class X87FlagsKeeper {
public:
    X87FlagsKeeper() : before_(fpu::StatusFlags())
    {
        if (before_ != 0)
            std::fegetexceptflag(&saved_, FE_ALL_EXCEPT);
    }
    ~X87FlagsKeeper()
    {
        if (fpu::StatusFlags() == before_)
            return;
        if (before_ == 0)
            fpu::ClearStatusFlags();
        else
            std::fesetexceptflag(&saved_, FE_ALL_EXCEPT);
    }

private:
    std::uint16_t before_;
    std::fexcept_t saved_{};
};

} // namespace

bool TryComputeWilksScore(int sexIndex, long double w, long double total, long double& score) noexcept
{
    X87FlagsKeeper flags;
    fpu::Materialise(w);
    fpu::Materialise(total);
    const WilksCoefficients& k = CoefficientsFor(sexIndex);

    // The order is part of the result: each power is built again from the left,
    // one rounding per operation, nothing fused (see -ffp-contract=off).
    long double s = k.b * w;
    s = s + k.a;
    long double t = k.c * w;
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

    long double n = total * kScaleFactor;
    long double result = n / s;
    fpu::Materialise(n);
    fpu::Materialise(result);
    if (std::isinf(n))
        return false;
    score = result;
    return true;
}

long double ComputeWilksScore(int sexIndex, long double bodyWeight, long double total)
{
    long double score;
    if (!TryComputeWilksScore(sexIndex, bodyWeight, total, score))
        throw EOverflow();
    return score;
}

} // namespace wilks
