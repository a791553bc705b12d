// The rigorous natural logarithm: bounds on ln q for an exact rational q > 0, computed in
// integers only, so that every machine gets the same bounds.
#pragma once

#include "rational.h"

namespace wilks {

// ln q lies in [low, high]: both multiples of 2^-bits, high - low a few units of 2^-bits.
struct LogarithmBounds {
    Rational low, high;
};
LogarithmBounds BoundLog(const Rational& q, int bits);

// e^y lies in [low, high], both multiples of 2^-bits: for y <= 0 within a few units of
// 2^-bits; for y > 0 (the formulas raise e only to small powers) within a few units in
// the last of `bits` significant bits.
struct ExponentialBoundsOf {
    Rational low, high;
};
ExponentialBoundsOf BoundExp(const Rational& y, int bits);

} // namespace wilks
