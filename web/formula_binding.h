// What the table's binding shares with the calculator's formulas (formula_binding.cpp).
#pragma once

#include "formulas.h"

#include <string>

namespace page {

// The formula at the page's index (0 Wilks, 1 DOTS, 2 IPF GL, 3 Wilks 2020, 4 IPF points,
// 5 Glossbrenner, 6 Schwartz/Malone, 7 Reshel, 8 NASA, 9 AH, 10 McCulloch), and the event
// (0 full power, 1 bench press, 2 squat, 3 deadlift).
wilks::Formula FormulaAt(int index);
wilks::Event EventAt(int index);

// A Wilks range complaint in pounds where the weight was typed in pounds.
std::string StatusInUnits(std::string status, wilks::Units weightUnits, char separator);
// The complaint about an age that is not whole years or "n.5" from 0 to 200.
std::string AgeProblem(char separator);
extern const char* const kNoGlCoefficients;

} // namespace page
