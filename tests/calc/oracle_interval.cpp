#include "oracle_interval.h"

#include <algorithm>
#include <cstdlib>

namespace wilks::oracle {

void UseWidestRange()
{
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

Interval::Interval(mpfr_prec_t precision)
{
    mpfr_init2(low_, precision);
    mpfr_init2(high_, precision);
    mpfr_set_zero(low_, 1);
    mpfr_set_zero(high_, 1);
}

Interval::Interval(const mpq_class& exact, mpfr_prec_t precision) : Interval(precision)
{
    mpfr_set_q(low_, exact.get_mpq_t(), MPFR_RNDD);
    mpfr_set_q(high_, exact.get_mpq_t(), MPFR_RNDU);
}

Interval::Interval(const Interval& other) : Interval(other.Precision())
{
    mpfr_set(low_, other.low_, MPFR_RNDD);
    mpfr_set(high_, other.high_, MPFR_RNDU);
}

Interval& Interval::operator=(const Interval& other)
{
    if (this != &other) {
        mpfr_set_prec(low_, other.Precision());
        mpfr_set_prec(high_, other.Precision());
        mpfr_set(low_, other.low_, MPFR_RNDD);
        mpfr_set(high_, other.high_, MPFR_RNDU);
    }
    return *this;
}

Interval::~Interval()
{
    mpfr_clear(low_);
    mpfr_clear(high_);
}

namespace {

mpq_class Exactly(const mpfr_t x)
{
    if (!mpfr_number_p(x))
        std::abort(); // an infinity or NaN: the oracle left its range
    mpq_class q;
    mpfr_get_q(q.get_mpq_t(), x);
    return q;
}

mpfr_prec_t PrecisionOf(const Interval& a, const Interval& b) { return std::max(a.Precision(), b.Precision()); }

} // namespace

mpq_class Interval::Low() const { return Exactly(low_); }
mpq_class Interval::High() const { return Exactly(high_); }
mpq_class Interval::Middle() const { return (Low() + High()) / 2; }

int Interval::Sign() const
{
    const int low = mpfr_sgn(low_), high = mpfr_sgn(high_);
    if (low == 0 && high == 0)
        return 0;
    if (low > 0)
        return 1;
    if (high < 0)
        return -1;
    return 2;
}

Interval operator+(const Interval& a, const Interval& b)
{
    Interval r(PrecisionOf(a, b));
    mpfr_add(r.low_, a.low_, b.low_, MPFR_RNDD);
    mpfr_add(r.high_, a.high_, b.high_, MPFR_RNDU);
    return r;
}

Interval operator-(const Interval& a)
{
    Interval r(a.Precision());
    mpfr_neg(r.low_, a.high_, MPFR_RNDD);
    mpfr_neg(r.high_, a.low_, MPFR_RNDU);
    return r;
}

Interval operator-(const Interval& a, const Interval& b) { return a + -b; }

// The extremes of a product, or of a quotient by an interval of one sign, lie at the corners.
Interval Interval::Corners(const Interval& a, const Interval& b, Operation operation)
{
    const mpfr_srcptr aEnds[2] = {a.low_, a.high_}, bEnds[2] = {b.low_, b.high_};
    Interval r(PrecisionOf(a, b));
    mpfr_t down, up;
    mpfr_init2(down, r.Precision());
    mpfr_init2(up, r.Precision());
    bool first = true;
    for (const mpfr_srcptr x : aEnds)
        for (const mpfr_srcptr y : bEnds) {
            operation(down, x, y, MPFR_RNDD);
            operation(up, x, y, MPFR_RNDU);
            if (first || mpfr_less_p(down, r.low_))
                mpfr_set(r.low_, down, MPFR_RNDD);
            if (first || mpfr_greater_p(up, r.high_))
                mpfr_set(r.high_, up, MPFR_RNDU);
            first = false;
        }
    mpfr_clear(down);
    mpfr_clear(up);
    return r;
}

Interval operator*(const Interval& a, const Interval& b) { return Interval::Corners(a, b, mpfr_mul); }

Interval operator/(const Interval& a, const Interval& b)
{
    const int sign = b.Sign();
    if (sign != 1 && sign != -1)
        std::abort();
    return Interval::Corners(a, b, mpfr_div);
}

Interval Ln(const Interval& a)
{
    if (a.Sign() != 1)
        std::abort();
    Interval r(a.Precision());
    mpfr_log(r.low_, a.low_, MPFR_RNDD);
    mpfr_log(r.high_, a.high_, MPFR_RNDU);
    return r;
}

Interval Log10(const Interval& a)
{
    if (a.Sign() != 1)
        std::abort();
    Interval r(a.Precision());
    mpfr_log10(r.low_, a.low_, MPFR_RNDD);
    mpfr_log10(r.high_, a.high_, MPFR_RNDU);
    return r;
}

Interval Exp(const Interval& a)
{
    Interval r(a.Precision());
    mpfr_exp(r.low_, a.low_, MPFR_RNDD);
    mpfr_exp(r.high_, a.high_, MPFR_RNDU);
    return r;
}

Interval Power(const Interval& base, const Interval& exponent) { return Exp(exponent * Ln(base)); }

Interval MaxWithZero(const Interval& a)
{
    Interval r = a;
    if (mpfr_sgn(r.low_) < 0)
        mpfr_set_zero(r.low_, 1);
    if (mpfr_sgn(r.high_) < 0)
        mpfr_set_zero(r.high_, 1);
    return r;
}

} // namespace wilks::oracle
