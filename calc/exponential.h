// The rigorous exponential: bounds on e^-y for an exact rational y > 0, computed in
// integers only, so that every machine gets the same bounds.
#pragma once

#include "natural.h"

namespace wilks {

// e^-y lies in [low / 2^bits, high / 2^bits], with high - low a few units at most (for
// bits >= 32): y = numerator / denominator, both positive.
struct ExponentialBounds {
    Natural low, high;
    int bits = 0;
};
ExponentialBounds BoundExpOfMinus(const Natural& numerator, const Natural& denominator, int bits);

} // namespace wilks
