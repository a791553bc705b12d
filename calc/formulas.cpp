#include "formulas.h"

#include "errors.h"
#include "wilks.h"

#include <cmath>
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

// The 80-bit model's score as an exact binary fraction, and as a double within a bound.
Rational RationalOf(Real score)
{
    const ExtendedBits bits = BitsOf(score);
    int exponent = bits.signExponent & extended::kExponentMask;
    if (exponent == 0)
        exponent = 1; // subnormal: the same scale as the smallest normal
    const int shift = exponent - 16383 - 63;
    Natural magnitude(bits.significand), denominator(1);
    if (shift >= 0)
        magnitude.ShiftLeft(shift);
    else
        denominator.ShiftLeft(-shift);
    return Rational((bits.signExponent & extended::kSignBit) != 0, std::move(magnitude), std::move(denominator));
}

Approximation ApproximationOf(Real score)
{
    const ExtendedBits bits = BitsOf(score);
    const int exponent = bits.signExponent & extended::kExponentMask;
    const int shift = exponent - 16383 - 63;
    if (exponent == 0 || shift < -1000 || shift > 900)
        return Approximation::Unknown();
    const double magnitude = std::ldexp(static_cast<double>(bits.significand), shift);
    return {(bits.signExponent & extended::kSignBit) != 0 ? -magnitude : magnitude,
            2 * kRoundingError * magnitude};
}

// The enclosure as the exact writer takes it: a sign and bounds on the magnitude.
ScoreBounds BoundsOf(const Enclosure& score)
{
    ScoreBounds bounds;
    const int sign = score.Sign();
    if (sign == 0) {
        bounds.zero = true;
        return bounds;
    }
    if (score.IsExact()) {
        bounds.negative = sign < 0;
        bounds.low = score.Low().Magnitude();
        return bounds;
    }
    bounds.exact = false;
    if (sign == 2) { // zero inside: decided only when everything within rounds to zero
        bounds.low = Fraction{Natural(), Natural(1)};
        bounds.high = (Rational::Compare(-score.Low(), score.High()) < 0 ? score.High() : -score.Low()).Magnitude();
        return bounds;
    }
    bounds.negative = sign < 0;
    bounds.low = (sign > 0 ? score.Low() : score.High()).Magnitude();
    bounds.high = (sign > 0 ? score.High() : score.Low()).Magnitude();
    return bounds;
}

template <class Arithmetic>
MaybeScore<Arithmetic> Score(const Arithmetic& a, Formula formula, const Lifter& lifter, const Coefficient* age)
{
    MaybeScore<Arithmetic> score;
    switch (formula) {
    case Formula::Wilks:
        return std::nullopt;
    case Formula::Dots:
    case Formula::McCulloch:
        score = DotsScore(a, lifter);
        break;
    case Formula::IpfGl:
        score = IpfGlScore(a, lifter);
        break;
    case Formula::Wilks2020:
        score = Wilks2020Score(a, lifter);
        break;
    case Formula::IpfPoints:
        score = IpfPointsScore(a, lifter);
        break;
    case Formula::Glossbrenner:
        score = GlossbrennerScore(a, lifter);
        break;
    case Formula::SchwartzMalone:
        score = SchwartzMaloneScore(a, lifter);
        break;
    case Formula::Reshel:
        score = ReshelScore(a, lifter);
        break;
    case Formula::Nasa:
        score = NasaScore(a, lifter);
        break;
    case Formula::Ah:
        score = AhScore(a, lifter);
        break;
    }
    if (score && age != nullptr)
        *score = *score * a.Of(*age);
    return score;
}

// The fast path: the text when its bound settles the rounding.
std::optional<std::string> FastText(const std::optional<Approximation>& score, int precision, char separator)
{
    if (!score)
        return std::nullopt;
    const std::optional<RoundedDecimal> rounded = DecideRounding(*score, precision, precision + 3);
    if (!rounded)
        return std::nullopt;
    return WriteScore(*rounded, precision, precision + 3, separator);
}

// The exact path: rational formulas are exact at once; the others are enclosed ever more
// closely until the rounding is settled, which it always is in the end, since their
// scores are irrational (but for their exact zero cases) and so never a rounding cut.
template <class Evaluate>
std::string ExactText(Evaluate evaluate, int precision, char separator)
{
    for (int bits = 64;; bits *= 2) {
        const std::optional<Enclosure> score = evaluate(ExactArithmetic{bits});
        if (!score)
            continue;
        if (std::optional<std::string> text = FormatExactScore(BoundsOf(*score), precision, precision + 3, separator))
            return std::move(*text);
    }
}

// Wilks by the 80-bit model, times the age coefficient exactly.
std::string AgeAdjustedWilksText(Real score, const Coefficient& age, int precision, char separator)
{
    if (std::optional<std::string> text = FastText(ApproximationOf(score) * age.approximate, precision, separator))
        return std::move(*text);
    const Rational product = RationalOf(score) * age.exact;
    return ExactText([&](const ExactArithmetic& a) { return std::optional<Enclosure>(Enclosure(product, a.bits)); },
                     precision, separator);
}

// The lifter in kilograms.
Lifter LifterOf(const ScoreSettings& settings, int sexIndex, const DecimalValue& bodyWeight, const DecimalValue& total)
{
    Lifter lifter;
    lifter.sexIndex = sexIndex;
    lifter.bodyWeight = settings.units == Units::Pounds ? PoundsToKilograms(bodyWeight) : bodyWeight;
    lifter.total = settings.totalUnits.value_or(settings.units) == Units::Pounds ? PoundsToKilograms(total) : total;
    lifter.event = settings.event;
    lifter.equipment = settings.equipment;
    return lifter;
}

// The 80-bit model's score from exact values in kilograms: each the extended value nearest
// to it, as the calculator reads it. Nothing outside the sex's range or on an overflow.
std::optional<Real> WilksModelScore(const Lifter& lifter)
{
    Real w, t, score;
    if (!TryReadDecimal(TextOf(lifter.bodyWeight), '.', w) || !TryReadDecimal(TextOf(lifter.total), '.', t) ||
        !BodyWeightRangeFor(lifter.sexIndex).Contains(w) || !TryComputeWilksScore(lifter.sexIndex, w, t, score))
        return std::nullopt;
    return score;
}

FormulaScore WilksScore(const ScoreSettings& settings, int sexIndex, std::string_view bodyWeightText,
                        std::string_view totalText, int precision, char separator)
{
    const Units bodyWeightUnits = settings.units;
    const Units totalUnits = settings.totalUnits.value_or(settings.units);
    FormulaScore result;
    std::optional<Real> score;
    if (bodyWeightUnits == Units::Kilograms && totalUnits == Units::Kilograms) {
        const Evaluation e = Evaluate(sexIndex, bodyWeightText, totalText, separator);
        result.outcome = e.outcome;
        result.hasBodyWeight = e.hasBodyWeight;
        result.hasTotal = e.hasTotal;
        if (!e.hasScore)
            return result;
        score = e.score;
    } else {
        // In pounds the texts are read first; a product with more digits than a text may
        // have (about 4,930) is then refused as not a number.
        std::string bodyWeight, total;
        char bodyWeightSeparator, totalSeparator;
        result.hasBodyWeight =
            KilogramText(bodyWeightText, bodyWeightUnits, separator, bodyWeight, bodyWeightSeparator);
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
        Real s;
        if (!TryComputeWilksScore(sexIndex, w, t, s)) {
            result.outcome = Outcome::Overflow;
            return result;
        }
        result.outcome = Outcome::Score;
        score = s;
    }
    // An age coefficient of 1 (no age, 23 to 40) leaves the calculator's own text.
    const Coefficient& age = AgeCoefficient(settings.age);
    result.scoreText = settings.ageAdjusted && !(age.exact == Rational(1))
                           ? AgeAdjustedWilksText(*score, age, precision, separator)
                           : FormatFixed(*score, precision, precision + 3, separator);
    return result;
}

} // namespace

FormulaScore ScoreWithFormula(const ScoreSettings& settings, int sexIndex, std::string_view bodyWeightText,
                              std::string_view totalText, int precision, char separator)
{
    if (settings.formula == Formula::Wilks)
        return WilksScore(settings, sexIndex, bodyWeightText, totalText, precision, separator);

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

std::string ExactScoreText(const ScoreSettings& settings, int sexIndex, const DecimalValue& bodyWeight,
                           const DecimalValue& total, int precision, char separator, ScorePath path)
{
    if (settings.formula == Formula::Wilks || !HasScore(settings))
        return {};
    const Lifter lifter = LifterOf(settings, sexIndex, bodyWeight, total);
    const Coefficient* age = TakesAgeCoefficient(settings) ? &AgeCoefficient(settings.age) : nullptr;

    if (path != ScorePath::ExactOnly) {
        if (std::optional<std::string> text =
                FastText(Score(FastArithmetic{}, settings.formula, lifter, age), precision, separator))
            return std::move(*text);
        if (path == ScorePath::FastOnly)
            return {};
    }
    return ExactText([&](const ExactArithmetic& a) { return Score(a, settings.formula, lifter, age); }, precision,
                     separator);
}

int CompareScores(const ScoreInput& a, const ScoreInput& b)
{
    const Lifter la = LifterOf(a.settings, a.sexIndex, a.bodyWeight, a.total);
    const Lifter lb = LifterOf(b.settings, b.sexIndex, b.bodyWeight, b.total);
    const Coefficient* ageA = TakesAgeCoefficient(a.settings) ? &AgeCoefficient(a.settings.age) : nullptr;
    const Coefficient* ageB = TakesAgeCoefficient(b.settings) ? &AgeCoefficient(b.settings.age) : nullptr;
    const auto compare = [](const Rational& x, const Rational& y) { return Rational::Compare(x, y); };

    if (a.settings.formula == Formula::Wilks || b.settings.formula == Formula::Wilks) {
        // The model's values are exact binary fractions: compared exactly.
        const auto exact = [](const ScoreInput& in, const Lifter& lifter, const Coefficient* age) {
            if (in.settings.formula != Formula::Wilks)
                return std::optional<Rational>(); // one of each: not a comparison a ranking makes
            const std::optional<Real> score = WilksModelScore(lifter);
            if (!score)
                return std::optional<Rational>(Rational());
            return std::optional<Rational>(age != nullptr && in.settings.ageAdjusted ? RationalOf(*score) * age->exact
                                                                                      : RationalOf(*score));
        };
        const std::optional<Rational> x = exact(a, la, ageA), y = exact(b, lb, ageB);
        return x && y ? compare(*x, *y) : 0;
    }

    // One lifter against itself (a tie a ranking meets often): equal without a bound.
    if (a.settings.formula == b.settings.formula && a.sexIndex == b.sexIndex && la.event == lb.event &&
        la.equipment == lb.equipment && ageA == ageB && CompareDecimals(la.bodyWeight, lb.bodyWeight) == 0 &&
        CompareDecimals(la.total, lb.total) == 0)
        return 0;
    // Where both bounds of the fast path keep apart, they decide.
    const MaybeScore<FastArithmetic> fa = Score(FastArithmetic{}, a.settings.formula, la, ageA);
    const MaybeScore<FastArithmetic> fb = Score(FastArithmetic{}, b.settings.formula, lb, ageB);
    if (fa && fb && fa->IsUsable() && fb->IsUsable()) {
        const double gap = 2 * (fa->error + fb->error) + 0x1p-1000;
        if (fa->value + gap < fb->value)
            return -1;
        if (fb->value + gap < fa->value)
            return 1;
    }
    for (int bits = 64; bits <= kMostBitsCompared; bits *= 2) {
        const MaybeScore<ExactArithmetic> ea = Score(ExactArithmetic{bits}, a.settings.formula, la, ageA);
        const MaybeScore<ExactArithmetic> eb = Score(ExactArithmetic{bits}, b.settings.formula, lb, ageB);
        if (!ea || !eb)
            continue;
        if (ea->IsExact() && eb->IsExact())
            return compare(ea->Low(), eb->Low());
        if (compare(ea->High(), eb->Low()) < 0)
            return -1;
        if (compare(eb->High(), ea->Low()) < 0)
            return 1;
    }
    return 0;
}

std::string StatusOf(const FormulaScore& score, int sexIndex)
{
    if (score.outcome == Outcome::Overflow)
        return WithClosingFullStop(EOverflow().Message());
    return std::string(StatusText(score.outcome, sexIndex));
}

} // namespace wilks
