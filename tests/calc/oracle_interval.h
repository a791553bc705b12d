// Interval arithmetic over MPFR: every lower end rounded down and every upper end rounded
// up, so that the exact value of an expression lies within its interval whatever the
// precision. At a higher precision the interval narrows; it never needs an error analysis
// of its own.
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

namespace wilks::oracle {

class Interval {
public:
    Interval(const mpq_class& exact, mpfr_prec_t precision); // [exact rounded down, rounded up]
    Interval(const Interval& other);
    Interval& operator=(const Interval& other);
    ~Interval();

    mpfr_prec_t Precision() const { return mpfr_get_prec(low_); }
    mpq_class Low() const;  // exactly the lower end
    mpq_class High() const; // exactly the upper end
    mpq_class Middle() const;
    // -1 or 1 when every value inside has that sign, 0 for [0, 0], 2 otherwise.
    int Sign() const;

    friend Interval operator+(const Interval& a, const Interval& b);
    friend Interval operator-(const Interval& a, const Interval& b);
    friend Interval operator*(const Interval& a, const Interval& b);
    // b must keep away from zero (aborts otherwise: the oracle's own fault).
    friend Interval operator/(const Interval& a, const Interval& b);
    friend Interval operator-(const Interval& a);
    // Arguments must be positive throughout.
    friend Interval Ln(const Interval& a);
    friend Interval Log10(const Interval& a);
    friend Interval Exp(const Interval& a);
    // base^exponent = e^(exponent ln base), base positive throughout.
    friend Interval Power(const Interval& base, const Interval& exponent);
    friend Interval MaxWithZero(const Interval& a);

private:
    explicit Interval(mpfr_prec_t precision);
    using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    static Interval Corners(const Interval& a, const Interval& b, Operation operation);
    mpfr_t low_, high_;
};

Interval operator+(const Interval& a, const Interval& b);
Interval operator-(const Interval& a, const Interval& b);
Interval operator*(const Interval& a, const Interval& b);
Interval operator/(const Interval& a, const Interval& b);
Interval operator-(const Interval& a);
Interval Ln(const Interval& a);
Interval Log10(const Interval& a);
Interval Exp(const Interval& a);
Interval Power(const Interval& base, const Interval& exponent);
Interval MaxWithZero(const Interval& a);

// MPFR's widest exponent range: huge and tiny totals stay in range, and e^-x for the
// largest body weights underflows to a bound of the smallest positive number, not to a
// wrong 0 above.
void UseWidestRange();

} // namespace wilks::oracle
