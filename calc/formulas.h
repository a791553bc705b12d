// Every score a meet uses, from the texts of the calculator's fields: Wilks by the
// calculator's own 80-bit model, DOTS, IPF GL and Wilks 2020 exactly (the exact value of
// the formula at the exact values of the texts, rounded once), in kilograms or pounds.
#pragma once

#include "exact_formulas.h"
#include "recalculation.h"

#include <optional>
#include <string>
#include <string_view>

namespace wilks {

enum class Formula { Wilks, Dots, IpfGl, Wilks2020 };
enum class Units { Kilograms, Pounds };

struct ScoreSettings {
    Formula formula = Formula::Wilks;
    Units units = Units::Kilograms;        // both weights', unless totalUnits says otherwise
    std::optional<Units> totalUnits;       // a table may give the total in the other unit
    Event event = Event::FullPower;   // IPF GL only
    Equipment equipment = Equipment::Raw; // IPF GL only
};

struct FormulaScore {
    // Score, NotANumber, and for Wilks also OutOfRange and Overflow, as in Evaluate.
    Outcome outcome = Outcome::NotANumber;
    bool hasBodyWeight = false, hasTotal = false; // the texts were read
    std::string scoreText;                        // only with Score
};

// The body weight is read first (the total is not read when it fails), as in Evaluate.
// A weight in pounds is its exact value x 0.45359237 kg: for the exact formulas exactly,
// for Wilks the extended value nearest to that product (a text of pounds whose product has
// more digits than a text may have, about 4,930, is refused as not a number there).
// `precision` places, precision + 3 significant digits, as the calculator writes.
FormulaScore ScoreWithFormula(const ScoreSettings& settings, int sexIndex, std::string_view bodyWeightText,
                              std::string_view totalText, int precision, char separator);

// The text of an exact formula's score (DOTS, IPF GL, Wilks 2020) from the exact values of
// the two texts, in the settings' units: for a scorer that reads a line once for several
// formulas.
std::string ExactScoreText(const ScoreSettings& settings, int sexIndex, const DecimalValue& bodyWeight,
                           const DecimalValue& total, int precision, char separator);

// The status text of a score: the calculator's, the overflow's message included.
std::string StatusOf(const FormulaScore& score, int sexIndex);

// The weight in kilograms of a weight in pounds, exactly: x 0.45359237.
DecimalValue PoundsToKilograms(const DecimalValue& pounds);

} // namespace wilks
