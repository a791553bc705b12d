#include "formulas.h"

#include "errors.h"
#include "wilks.h"

#include <optional>

namespace wilks {

DecimalValue PoundsToKilograms(const DecimalValue& pounds)
{
    if (pounds.digits.empty())
        return pounds;
    Natural product = Natural::FromDigits(pounds.digits);
    product.MultiplyAdd(45359237); // the international pound: 0.45359237 kg exactly
    DecimalValue kilograms;
    kilograms.negative = pounds.negative;
    kilograms.digits = product.ToDigits();
    kilograms.exponent = pounds.exponent - 8;
    while (kilograms.digits.back() == '0') {
        kilograms.digits.pop_back();
        ++kilograms.exponent;
    }
    return kilograms;
}

namespace {

// The exact value as a text the reader takes: "-0.<digits>E<power>". A power below the
// grammar's -4999 is under 10^-5000, which reads as zero either way.
std::string TextOf(const DecimalValue& value)
{
    if (value.digits.empty())
        return value.negative ? "-0" : "0";
    const long long power = value.exponent + static_cast<long long>(value.digits.size());
    if (power < -4999)
        return value.negative ? "-0" : "0";
    return (value.negative ? "-." : ".") + value.digits + "E" + std::to_string(power);
}

// The extended value nearest to a weight's exact value in kilograms, as a text the reader
// takes: the text itself for kilograms.
bool KilogramText(std::string_view text, Units units, char separator, std::string& kilograms, char& readWith)
{
    if (units == Units::Kilograms) {
        kilograms.assign(text);
        readWith = separator;
        return true;
    }
    DecimalValue exact; // read as the calculator reads it, then its exact weight in kilograms
    if (!TryReadExactDecimal(text, separator, exact))
        return false;
    kilograms = TextOf(PoundsToKilograms(exact));
    readWith = '.';
    return true;
}

FormulaScore WilksScore(int sexIndex, std::string_view bodyWeightText, std::string_view totalText,
                        Units bodyWeightUnits, Units totalUnits, int precision, char separator)
{
    FormulaScore result;
    if (bodyWeightUnits == Units::Kilograms && totalUnits == Units::Kilograms) {
        const Evaluation e = Evaluate(sexIndex, bodyWeightText, totalText, separator);
        result.outcome = e.outcome;
        result.hasBodyWeight = e.hasBodyWeight;
        result.hasTotal = e.hasTotal;
        if (e.hasScore)
            result.scoreText = FormatFixed(e.score, precision, precision + 3, separator);
        return result;
    }
    // In pounds the texts are read first; a product with more digits than a text may have
    // (about 4,930) is then refused as not a number.
    std::string bodyWeight, total;
    char bodyWeightSeparator, totalSeparator;
    result.hasBodyWeight = KilogramText(bodyWeightText, bodyWeightUnits, separator, bodyWeight, bodyWeightSeparator);
    if (!result.hasBodyWeight)
        return result;
    result.hasTotal = KilogramText(totalText, totalUnits, separator, total, totalSeparator);
    if (!result.hasTotal)
        return result;
    Real w, t;
    if (!TryReadDecimal(bodyWeight, bodyWeightSeparator, w) || !TryReadDecimal(total, totalSeparator, t))
        return result;
    if (!BodyWeightRangeFor(sexIndex).Contains(w)) {
        result.outcome = Outcome::OutOfRange;
        return result;
    }
    Real score;
    if (!TryComputeWilksScore(sexIndex, w, t, score)) {
        result.outcome = Outcome::Overflow;
        return result;
    }
    result.outcome = Outcome::Score;
    result.scoreText = FormatFixed(score, precision, precision + 3, separator);
    return result;
}

} // namespace

FormulaScore ScoreWithFormula(const ScoreSettings& settings, int sexIndex, std::string_view bodyWeightText,
                              std::string_view totalText, int precision, char separator)
{
    if (settings.formula == Formula::Wilks)
        return WilksScore(sexIndex, bodyWeightText, totalText, settings.units,
                          settings.totalUnits.value_or(settings.units), precision, separator);

    FormulaScore result;
    DecimalValue bodyWeight, total;
    result.hasBodyWeight = TryReadExactDecimal(bodyWeightText, separator, bodyWeight);
    if (!result.hasBodyWeight)
        return result;
    result.hasTotal = TryReadExactDecimal(totalText, separator, total);
    if (!result.hasTotal)
        return result;
    result.outcome = Outcome::Score;
    result.scoreText = ExactScoreText(settings, sexIndex, bodyWeight, total, precision, separator);
    return result;
}

std::string ExactScoreText(const ScoreSettings& settings, int sexIndex, const DecimalValue& bodyWeightIn,
                           const DecimalValue& totalIn, int precision, char separator)
{
    const bool pounds = settings.units == Units::Pounds;
    const bool totalInPounds = settings.totalUnits.value_or(settings.units) == Units::Pounds;
    const DecimalValue& bodyWeight = pounds ? PoundsToKilograms(bodyWeightIn) : bodyWeightIn;
    const DecimalValue& total = totalInPounds ? PoundsToKilograms(totalIn) : totalIn;
    const int significant = precision + 3;
    std::optional<std::string> text;
    switch (settings.formula) {
    case Formula::Dots:
        text = FormatExactScore(DotsScore(sexIndex, bodyWeight, total), precision, significant, separator);
        break;
    case Formula::Wilks2020:
        text = FormatExactScore(Wilks2020Score(sexIndex, bodyWeight, total), precision, significant, separator);
        break;
    case Formula::IpfGl:
        // The score is irrational (but for its zero cases), so never a rounding boundary:
        // closer bounds decide it in the end.
        for (int bits = 64; !text; bits *= 2)
            text = FormatExactScore(IpfGlScore(sexIndex, settings.event, settings.equipment, bodyWeight, total, bits),
                                    precision, significant, separator);
        break;
    case Formula::Wilks:
        return {};
    }
    return std::move(*text);
}

std::string StatusOf(const FormulaScore& score, int sexIndex)
{
    if (score.outcome == Outcome::Overflow)
        return WithClosingFullStop(EOverflow().Message());
    return std::string(StatusText(score.outcome, sexIndex));
}

} // namespace wilks
