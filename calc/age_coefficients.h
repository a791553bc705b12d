// The age coefficients a masters' or juniors' best-lifter award multiplies a score by:
// Foster's for the young, McCulloch's for masters, by whole age.
#pragma once

#include "coefficient.h"

#include <optional>
#include <string_view>

namespace wilks {

// An age as a table writes it: whole years, or "n.5" (an age known only within a year).
struct Age {
    int years = 0;
    bool half = false;
};

// A whole number or one ending in ".5" (the separator given), from 0 to 200, in any text
// the number reader takes ("35", "35,5", " 40 ", "4E1"); nothing otherwise.
std::optional<Age> ReadAge(std::string_view text, char separator);

// 0 to 4: 0; 5 to 22 Foster's (1.73 down to 1.01); 23 to 40: 1; 41 to 100 McCulloch's
// (1.010 up to 3.154); past 100: 3.154. "n.5" takes n + 1 below 30 and n from 30 on; no
// age: 1.
const Coefficient& AgeCoefficient(const std::optional<Age>& age);

} // namespace wilks
