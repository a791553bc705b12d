#include "coefficient.h"

#include <cstdlib>

namespace wilks {

Coefficient::Coefficient(std::string_view text)
{
    DecimalValue value;
    if (!TryReadExactDecimal(text, '.', value))
        std::abort(); // a mistyped table
    exact = Rational::FromDecimal(value);
    approximate = ApproximationOf(value);
    if (!approximate.IsUsable())
        std::abort(); // more digits than the fast path reads: not a published coefficient
}

} // namespace wilks
