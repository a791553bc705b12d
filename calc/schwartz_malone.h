// The Schwartz coefficient (men) and the Malone coefficient (women), which Schwartz/Malone
// multiplies by the total and Glossbrenner averages with the Wilks coefficient.
#pragma once

#include "formula_arithmetic.h"

namespace wilks {

template <class Arithmetic>
typename Arithmetic::Number SchwartzCoefficient(const Arithmetic& a, const DecimalValue& bodyWeight);
template <class Arithmetic>
typename Arithmetic::Number MaloneCoefficient(const Arithmetic& a, const DecimalValue& bodyWeight);

} // namespace wilks
