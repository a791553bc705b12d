// The exact path's number: a value known exactly (a rational), or known to lie in
// [low, high], its bounds on a grid of 2^-bits. Sums, products and quotients of exact
// values stay exact, so that the rational formulas are decided exactly, ties included;
// anything touched by a logarithm or an exponential is an enclosure, rounded outwards.
#pragma once

#include "logarithm.h"
#include "rational.h"

namespace wilks {

class Enclosure {
public:
    Enclosure() = default; // exactly zero
    Enclosure(Rational exact, int bits) : low_(exact), high_(std::move(exact)), exact_(true), bits_(bits) {}
    Enclosure(Rational low, Rational high, int bits); // rounded outwards onto the grid

    bool IsExact() const { return exact_; }
    const Rational& Low() const { return low_; }
    const Rational& High() const { return high_; }
    int Bits() const { return bits_; }
    // -1, 0 or 1 when every value inside has that sign; 2 when they differ (more bits
    // are needed to say).
    int Sign() const;

    friend Enclosure operator+(const Enclosure& a, const Enclosure& b);
    friend Enclosure operator-(const Enclosure& a, const Enclosure& b);
    friend Enclosure operator*(const Enclosure& a, const Enclosure& b);
    // b's sign must be known (Sign() of -1 or 1).
    friend Enclosure operator/(const Enclosure& a, const Enclosure& b);
    Enclosure operator-() const;

    // a must be positive (Sign() 1).
    friend Enclosure Ln(const Enclosure& a);
    friend Enclosure Exp(const Enclosure& a);

private:
    Rational low_, high_;
    bool exact_ = true;
    int bits_ = 0;
};

} // namespace wilks
