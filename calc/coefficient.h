// A published coefficient, from its decimal text as the definition prints it: its exact
// value for the exact path and its double with a bound for the fast path.
#pragma once

#include "approximation.h"
#include "rational.h"

#include <string_view>

namespace wilks {

struct Coefficient {
    explicit Coefficient(std::string_view text);
    Rational exact;
    Approximation approximate;
};

} // namespace wilks
