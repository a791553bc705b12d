// Each formula is written once, as a template over the arithmetic it is evaluated in: the
// fast path's doubles with error bounds, or the exact path's rationals and enclosures at
// a given precision. Clamps, pieces and zero cases are decided on the exact decimals
// before either arithmetic starts, so both see the same expression.
#pragma once

#include "approximation.h"
#include "coefficient.h"
#include "decimal_text.h"
#include "enclosure.h"

#include <optional>

namespace wilks {

enum class Event { FullPower, Bench, Squat, Deadlift };
enum class Equipment { Raw, Equipped };

// A lifter in kilograms.
struct Lifter {
    int sexIndex = 0;
    DecimalValue bodyWeight, total;
    Event event = Event::FullPower;
    Equipment equipment = Equipment::Raw;
};

struct FastArithmetic {
    using Number = Approximation;
    Number Of(const DecimalValue& v) const { return ApproximationOf(v); }
    Number Of(const Coefficient& c) const { return c.approximate; }
    Number Whole(int n) const { return {static_cast<double>(n), 0}; }
    // ln 10 = 2.302585092994045684..., the double nearest it 2.170756e-16 above.
    Number LnTen() const { return {0x1.26bb1bbb55516p+1, 2.18e-16}; }
};

struct ExactArithmetic {
    using Number = Enclosure;
    int bits = 64; // the grid of every rounded bound: 2^-bits
    Number Of(const DecimalValue& v) const { return Enclosure(Rational::FromDecimal(v), bits); }
    Number Of(const Coefficient& c) const { return Enclosure(c.exact, bits); }
    Number Whole(int n) const { return Enclosure(Rational(n), bits); }
    Number LnTen() const { return Ln(Whole(10)); }
};

template <class Number>
Number Power(const Number& base, const Number& exponent)
{
    return Exp(exponent * Ln(base));
}

// A score, or nothing when this arithmetic cannot tell yet (a sign in doubt): the fast
// path then asks the exact one, and the exact path asks itself again with more bits.
template <class Arithmetic>
using MaybeScore = std::optional<typename Arithmetic::Number>;

// p(x) = c[0] + c[1] x + ... + c[n] x^n, by Horner's rule.
template <class Arithmetic, std::size_t N>
typename Arithmetic::Number Polynomial(const Arithmetic& a, const Coefficient (&c)[N], const typename Arithmetic::Number& x)
{
    typename Arithmetic::Number sum = a.Of(c[N - 1]);
    for (std::size_t i = N - 1; i-- > 0;)
        sum = sum * x + a.Of(c[i]);
    return sum;
}

// x brought within [low, high], compared exactly.
const DecimalValue& Clamped(const DecimalValue& x, const DecimalValue& low, const DecimalValue& high);
// A published bound ("200.95") as an exact decimal.
DecimalValue DecimalOf(const char* text);

// The formulas, in kilograms (one file each).
#define WILKS_FORMULA(Name) \
    template <class Arithmetic> MaybeScore<Arithmetic> Name(const Arithmetic& a, const Lifter& lifter)
WILKS_FORMULA(DotsScore);
WILKS_FORMULA(Wilks2020Score);
WILKS_FORMULA(IpfGlScore);
WILKS_FORMULA(IpfPointsScore);
WILKS_FORMULA(GlossbrennerScore);
WILKS_FORMULA(SchwartzMaloneScore);
WILKS_FORMULA(ReshelScore);
WILKS_FORMULA(NasaScore);
WILKS_FORMULA(AhScore);
#undef WILKS_FORMULA

// In a formula's file, after its template: both paths built.
#define WILKS_FORMULA_ON_BOTH_PATHS(Name) \
    template MaybeScore<FastArithmetic> Name(const FastArithmetic&, const Lifter&); \
    template MaybeScore<ExactArithmetic> Name(const ExactArithmetic&, const Lifter&)

// Whether IPF GL has coefficients for the event: full power and bench press only.
bool IpfGlHasCoefficients(Event event);

} // namespace wilks
