// Every score a meet uses, from the texts of the calculator's fields: Wilks by the
// calculator's own 80-bit model; DOTS, IPF GL, Wilks 2020, IPF points, Glossbrenner,
// Schwartz/Malone, Reshel, NASA, AH and McCulloch exactly (the exact value of the formula
// at the exact values of the texts, rounded once); in kilograms or pounds, and any of them
// multiplied by the age coefficient.
#pragma once

#include "age_coefficients.h"
#include "formula_arithmetic.h"
#include "recalculation.h"

#include <optional>
#include <string>
#include <string_view>

namespace wilks {

enum class Formula { Wilks, Dots, IpfGl, Wilks2020, IpfPoints, Glossbrenner, SchwartzMalone, Reshel, Nasa, Ah, McCulloch };
enum class Units { Kilograms, Pounds };

struct ScoreSettings {
    Formula formula = Formula::Wilks;
    Units units = Units::Kilograms;        // both weights', unless totalUnits says otherwise
    std::optional<Units> totalUnits;       // a table may give the total in the other unit
    Event event = Event::FullPower;        // IPF GL and IPF points only
    Equipment equipment = Equipment::Raw;  // IPF GL and IPF points only
    bool ageAdjusted = false;              // x the age coefficient (McCulloch always is)
    std::optional<Age> age;                // none: the coefficient 1
};

// McCulloch is DOTS x the age coefficient, so it takes it with or without ageAdjusted.
inline bool TakesAgeCoefficient(const ScoreSettings& s) { return s.ageAdjusted || s.formula == Formula::McCulloch; }
// IPF GL is published for full power and the bench press only: no score for the others.
inline bool HasScore(const ScoreSettings& s) { return s.formula != Formula::IpfGl || IpfGlHasCoefficients(s.event); }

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

// How an exact formula's rounding is decided: by the fast path where its error bound
// settles it and the exact path otherwise (what the programs use), or by one of them
// alone (for the tests, which run every case both ways). FastOnly gives an empty text
// where the fast path cannot settle the rounding.
enum class ScorePath { FastThenExact, ExactOnly, FastOnly };

// The text of an exact formula's score from the exact values of the two texts, in the
// settings' units: for a scorer that reads a line once for several formulas. Empty for
// Wilks and where HasScore is false.
std::string ExactScoreText(const ScoreSettings& settings, int sexIndex, const DecimalValue& bodyWeight,
                           const DecimalValue& total, int precision, char separator,
                           ScorePath path = ScorePath::FastThenExact);

// One lifter's score by one formula, to be ranked against another's.
struct ScoreInput {
    ScoreSettings settings;
    int sexIndex = 0;
    DecimalValue bodyWeight, total; // in the settings' units
};

// The order of two lifters' exact scores: -1, 0 or 1. Wilks compares the 80-bit model's
// values exactly (a lifter it does not score counts as 0). The rational formulas are
// compared exactly, the others on bounds drawn ever closer, down to 2^-kMostBitsCompared
// (about 10^-19,700, four times what texts of 5,000 digits need to keep apart the scores
// they are built to bring together): two scores that no such bound tells apart count as
// equal. Different
// lifters can have exactly equal irrational scores (IPF points at 50 kg and 2,500 kg, whose
// logarithms are in proportion), which no bound would ever tell apart.
inline constexpr int kMostBitsCompared = 1 << 16;
int CompareScores(const ScoreInput& a, const ScoreInput& b);

// The status text of a score: the calculator's, the overflow's message included.
std::string StatusOf(const FormulaScore& score, int sexIndex);

// The weight in kilograms of a weight in pounds, exactly: x 0.45359237.
DecimalValue PoundsToKilograms(const DecimalValue& pounds);

} // namespace wilks
