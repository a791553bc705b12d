// The calculator's other formulas: every score the core computes, in kilograms or pounds,
// by IPF GL's and IPF points' event and equipment, age-adjusted or not. Wilks in kilograms
// without the age is exactly `recalculate` (binding.cpp). A score the quick bound cannot
// settle is "pending" when asked for the quick answer only: the page then asks its worker,
// whose call may take seconds on texts built to lie near a rounding cut.
#include "formula_binding.h"

#include "binding.h"

#include <emscripten/bind.h>

#include <string>

namespace {

using page::Result;

// The formulas in the order of the page's selector and the table's columns.
constexpr wilks::Formula kFormulas[] = {
    wilks::Formula::Wilks,          wilks::Formula::Dots,   wilks::Formula::IpfGl,  wilks::Formula::Wilks2020,
    wilks::Formula::IpfPoints,      wilks::Formula::Glossbrenner, wilks::Formula::SchwartzMalone,
    wilks::Formula::Reshel,         wilks::Formula::Nasa,   wilks::Formula::Ah,     wilks::Formula::McCulloch,
};
constexpr wilks::Event kEvents[] = {wilks::Event::FullPower, wilks::Event::Bench, wilks::Event::Squat,
                                    wilks::Event::Deadlift};

// Replaces "." by the fields' separator in a status's numbers ("77.17", "n.5").
std::string WithSeparator(std::string text, char separator)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '.' && ((text[i + 1] >= '0' && text[i + 1] <= '9') || (i > 0 && text[i - 1] == 'n')))
            text[i] = separator;
    return text;
}

} // namespace

namespace page {

wilks::Formula FormulaAt(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kFormulas)) ? kFormulas[index] : wilks::Formula::Wilks;
}

wilks::Event EventAt(int index) { return index >= 0 && index < 4 ? kEvents[index] : wilks::Event::FullPower; }

// The range complaint in the unit the body weight was typed in. The core checks a weight in
// pounds as its exact value x 0.45359237 kg against the kilogram range; the bounds in pounds
// here are rounded inwards to two places (35 kg = 77.1617... lb, 205 kg = 451.9476... lb,
// 30 kg = 66.1386... lb, 150 kg = 330.6933... lb), so every weight the text names is taken.
std::string StatusInUnits(std::string status, wilks::Units weightUnits, char separator)
{
    if (weightUnits != wilks::Units::Pounds)
        return status;
    const bool men = status == wilks::kStatusMenRange, women = status == wilks::kStatusWomenRange;
    if (!men && !women)
        return status;
    return WithSeparator(men ? "Для мужчин вес может быть от 77.17 до 451.94 фунта."
                             : "Для женщин вес может быть от 66.14 до 330.69 фунта.",
                         separator);
}

std::string AgeProblem(char separator)
{
    return WithSeparator("Возраст — целое число лет или n.5 от 0 до 200.", separator);
}

const char* const kNoGlCoefficients = "У IPF GL коэффициенты есть только для троеборья и жима лёжа.";

} // namespace page

namespace {

// One score: `formula` 0 to 10 in the order of kFormulas; `units` 0 kg, 1 lb; `event` 0 full
// power, 1 bench press, 2 squat, 3 deadlift; `equipment` 0 raw, 1 equipped; the age's text
// read when the score takes it (age-adjusted, or McCulloch), an empty one unknown. `quick`:
// only what the quick bound settles (the answer is "pending" otherwise).
Result Score(int formula, int units, int event, int equipment, bool ageAdjusted, const std::string& ageText,
             int sexIndex, const std::string& bodyWeight, const std::string& total, int precision,
             const std::string& separatorText, bool quick)
{
    const char separator = page::SeparatorOf(separatorText);
    const int sex = sexIndex == 1 ? 1 : 0;
    wilks::ScoreSettings settings;
    settings.formula = page::FormulaAt(formula);
    settings.units = units == 1 ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.event = page::EventAt(event);
    settings.equipment = equipment == 1 ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
    settings.ageAdjusted = ageAdjusted && settings.formula != wilks::Formula::McCulloch;
    Result r;
    if (!wilks::HasScore(settings)) {
        r.status = page::kNoGlCoefficients;
        return r;
    }
    // The age before the numbers, as the batch scorer reads a line.
    if (wilks::TakesAgeCoefficient(settings) && ageText.find_first_not_of(" \t") != std::string::npos) {
        settings.age = wilks::ReadAge(ageText, separator);
        if (!settings.age) {
            r.status = page::AgeProblem(separator);
            return r;
        }
    }
    if (settings.formula == wilks::Formula::Wilks) {
        const wilks::FormulaScore score =
            wilks::ScoreWithFormula(settings, sex, bodyWeight, total, precision, separator);
        r.status = page::StatusInUnits(wilks::StatusOf(score, sex), settings.units, separator);
        r.overflow = score.outcome == wilks::Outcome::Overflow;
        if (r.overflow)
            r.message = r.status;
        r.score = score.scoreText;
        return r;
    }
    wilks::DecimalValue weightValue, totalValue;
    if (!wilks::TryReadExactDecimal(bodyWeight, separator, weightValue) ||
        !wilks::TryReadExactDecimal(total, separator, totalValue)) {
        r.status = std::string(wilks::kStatusNotANumber);
        return r;
    }
    r.score = wilks::ExactScoreText(settings, sex, weightValue, totalValue, precision, separator,
                                    quick ? wilks::ScorePath::FastOnly : wilks::ScorePath::FastThenExact);
    r.pending = r.score.empty(); // a settled score is never empty
    r.status = r.pending ? std::string() : std::string(wilks::kStatusOk);
    return r;
}

} // namespace

EMSCRIPTEN_BINDINGS(wilks_formulas)
{
    emscripten::function("score", &Score);
}
