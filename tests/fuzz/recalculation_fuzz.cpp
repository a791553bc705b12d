// libFuzzer target: any bytes as the two field texts, with any sex, precision and separator.
// The first three bytes choose sex, precision and separator (and, in their high bits, the
// exact formula, units and IPF GL category); the rest is split at the first newline into
// body weight and total.
#include "decimal_text.h"
#include "errors.h"
#include "formulas.h"
#include "recalculation.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int sex = data[0] & 1;
    const int precision = data[1] % 11;
    static const char separators[] = {'.', ',', '#', '\'', '/'};
    const char separator = separators[data[2] % sizeof separators];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::size_t newline = rest.find('\n');
    const std::string_view bodyWeight = rest.substr(0, newline);
    const std::string_view total = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);

    wilks::Real value;
    if (wilks::TryReadDecimal(rest, separator, value)) {
        if (value.IsInfinite() || value.IsNaN())
            std::abort(); // the reader never yields an infinity or a NaN
        const std::string text = wilks::FormatFixed(value, precision, precision + 3, separator);
        if (text.empty() || text.size() > 25)
            std::abort();
    }
    try {
        const wilks::Recalculation r = wilks::Recalculate(sex, bodyWeight, total, precision, separator);
        const bool ok = r.statusText == wilks::kStatusOk;
        if (ok == r.scoreText.empty() || r.scoreText.size() > 25)
            std::abort(); // a score exactly when the status is "ОК", never longer than 25
    } catch (const wilks::EOverflow&) {
    }

    // The exact formulas: a score exactly when both texts read, and then one of the
    // calculator's shapes, never longer than 25 characters; the fast path, where it settles
    // the rounding, says what the exact path says.
    wilks::ScoreSettings settings;
    const wilks::Formula formulas[] = {wilks::Formula::Dots,           wilks::Formula::IpfGl,
                                       wilks::Formula::Wilks2020,      wilks::Formula::IpfPoints,
                                       wilks::Formula::Glossbrenner,   wilks::Formula::SchwartzMalone,
                                       wilks::Formula::Reshel,         wilks::Formula::Nasa,
                                       wilks::Formula::Ah,             wilks::Formula::McCulloch};
    settings.formula = formulas[(((data[0] >> 1) & 3) | ((data[1] >> 4) & 12)) % 10];
    settings.units = (data[0] & 8) ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.event = static_cast<wilks::Event>(((data[0] >> 4) & 1) | ((data[2] >> 6) & 2));
    settings.equipment = (data[0] & 32) ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
    settings.ageAdjusted = (data[0] & 64) != 0;
    if (data[0] & 128)
        settings.age = wilks::Age{data[2] % 120, (data[1] & 8) != 0};
    const wilks::FormulaScore exact = wilks::ScoreWithFormula(settings, sex, bodyWeight, total, precision, separator);
    const bool scored = exact.outcome == wilks::Outcome::Score;
    const bool text = scored && wilks::HasScore(settings); // IPF GL has no squat or deadlift
    if (scored != (exact.hasBodyWeight && exact.hasTotal) || exact.scoreText.size() > 25 ||
        text == exact.scoreText.empty())
        std::abort();
    if (scored && wilks::HasScore(settings)) {
        wilks::DecimalValue w, t;
        if (!wilks::TryReadExactDecimal(bodyWeight, separator, w) || !wilks::TryReadExactDecimal(total, separator, t))
            std::abort();
        const std::string fast =
            wilks::ExactScoreText(settings, sex, w, t, precision, separator, wilks::ScorePath::FastOnly);
        if (!fast.empty() && fast != exact.scoreText)
            std::abort();
    }
    return 0;
}
