#include "formula_arithmetic.h"

#include <cstdlib>

namespace wilks {

const DecimalValue& Clamped(const DecimalValue& x, const DecimalValue& low, const DecimalValue& high)
{
    if (CompareDecimals(x, low) < 0)
        return low;
    if (CompareDecimals(x, high) > 0)
        return high;
    return x;
}

DecimalValue DecimalOf(const char* text)
{
    DecimalValue value;
    if (!TryReadExactDecimal(text, '.', value))
        std::abort(); // a mistyped table
    return value;
}

bool IpfGlHasCoefficients(Event event) { return event == Event::FullPower || event == Event::Bench; }

} // namespace wilks
