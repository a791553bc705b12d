#include "recalculation.h"

#include "decimal_text.h"
#include "errors.h"
#include "wilks.h"

namespace wilks {

Evaluation Evaluate(int sexIndex, std::string_view bodyWeightText, std::string_view totalText,
                    char separator) noexcept
{
    Evaluation e;
    e.hasBodyWeight = TryReadDecimal(bodyWeightText, separator, e.bodyWeight);
    if (!e.hasBodyWeight)
        return e;
    e.hasTotal = TryReadDecimal(totalText, separator, e.total);
    if (!e.hasTotal)
        return e;
    if (!BodyWeightRangeFor(sexIndex).Contains(e.bodyWeight)) {
        e.outcome = Outcome::OutOfRange;
        return e;
    }
    e.hasScore = TryComputeWilksScore(sexIndex, e.bodyWeight, e.total, e.score);
    e.outcome = e.hasScore ? Outcome::Score : Outcome::Overflow;
    return e;
}

std::string_view StatusText(Outcome outcome, int sexIndex)
{
    switch (outcome) {
    case Outcome::Score:
        return kStatusOk;
    case Outcome::OutOfRange:
        return sexIndex == kWomen ? kStatusWomenRange : kStatusMenRange;
    case Outcome::NotANumber:
    case Outcome::Overflow:
        break;
    }
    return kStatusNotANumber;
}

Recalculation Recalculate(int sexIndex, std::string_view bodyWeightText, std::string_view totalText,
                          int precision, char separator)
{
    const Evaluation e = Evaluate(sexIndex, bodyWeightText, totalText, separator);
    if (e.outcome == Outcome::Overflow)
        throw EOverflow();
    Recalculation r;
    r.statusText = StatusText(e.outcome, sexIndex);
    if (e.hasScore)
        r.scoreText = FormatFixed(e.score, precision, precision + 3, separator);
    return r;
}

} // namespace wilks
