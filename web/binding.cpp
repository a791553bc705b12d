// What the page asks of the numeric core, compiled to WebAssembly. Every text the page
// shows in its score field, status line and overflow box, and every number the precision
// box holds, is made here; the page's script only moves texts between the fields and these
// functions.
#include "decimal_text.h"
#include "errors.h"
#include "formulas.h"
#include "integer_text.h"
#include "recalculation.h"

#include <emscripten/bind.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace {

// The decimal separator the browser reports, as the desktop program takes the locale's:
// one byte, and not one that would make a number of something else (a digit, a sign, the
// exponent letter, a blank or a control character); "." otherwise. A one-character separator
// outside ASCII ("٫", two bytes in UTF-8) is longer than one byte, as it is for the desktop
// program in a UTF-8 locale.
char SeparatorOf(const std::string& text)
{
    if (text.size() != 1)
        return '.';
    const unsigned char c = static_cast<unsigned char>(text[0]);
    const bool refused = c <= ' ' || c >= 0x7F || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
                         c == 'E' || c == 'e';
    return refused ? '.' : static_cast<char>(c);
}

struct Result {
    bool overflow = false; // total x 500 left the extended range: `message` goes to the error box
    std::string score;     // empty unless the status is "ОК"
    std::string status;    // on an overflow, the error's own text, as the batch scorer writes it
    std::string message;
};

// One recalculation: the sex index (0 "МУЖ", 1 "ЖЕН"), the two field texts, the precision
// (0 to 10) and the browser's decimal separator.
Result Recalculate(int sexIndex, const std::string& bodyWeight, const std::string& total, int precision,
                   const std::string& separatorText)
{
    const char separator = SeparatorOf(separatorText);
    const wilks::Evaluation e = wilks::Evaluate(sexIndex, bodyWeight, total, separator);
    Result r;
    if (e.outcome == wilks::Outcome::Overflow) {
        r.overflow = true;
        r.message = wilks::WithClosingFullStop(wilks::EOverflow().Message());
        r.status = r.message;
        return r;
    }
    r.status = std::string(wilks::StatusText(e.outcome, sexIndex));
    if (e.hasScore)
        r.score = wilks::FormatFixed(e.score, precision, precision + 3, separator);
    return r;
}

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
    std::string text = men ? "Для мужчин вес может быть от 77.17 до 451.94 фунта."
                           : "Для женщин вес может быть от 66.14 до 330.69 фунта.";
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9')
            text[i] = separator;
    return text;
}

// One score by any formula: `formula` 0 Wilks, 1 DOTS, 2 IPF GL, 3 Wilks 2020; `units` 0 kg,
// 1 lb; for IPF GL `event` 0 full power, 1 bench press, and `equipment` 0 raw, 1 equipped.
// Wilks in kilograms is exactly `recalculate`.
Result Score(int formula, int units, int event, int equipment, int sexIndex, const std::string& bodyWeight,
             const std::string& total, int precision, const std::string& separatorText)
{
    const char separator = SeparatorOf(separatorText);
    wilks::ScoreSettings settings;
    settings.formula = formula == 1   ? wilks::Formula::Dots
                       : formula == 2 ? wilks::Formula::IpfGl
                       : formula == 3 ? wilks::Formula::Wilks2020
                                      : wilks::Formula::Wilks;
    settings.units = units == 1 ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.event = event == 1 ? wilks::Event::Bench : wilks::Event::FullPower;
    settings.equipment = equipment == 1 ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
    const wilks::FormulaScore score =
        wilks::ScoreWithFormula(settings, sexIndex == 1 ? 1 : 0, bodyWeight, total, precision, separator);
    Result r;
    r.status = StatusInUnits(wilks::StatusOf(score, sexIndex == 1 ? 1 : 0), settings.units, separator);
    if (score.outcome == wilks::Outcome::Overflow) {
        r.overflow = true;
        r.message = r.status;
    }
    r.score = score.scoreText;
    return r;
}

// A table row's scores: Wilks, DOTS, IPF GL and Wilks 2020 for one lifter, the texts read
// once, and the first complaint among them (or "ОК").
struct RowScores {
    std::string wilks, dots, gl, wilks2020, status;
};

// One row in the units of its two columns (0 kg, 1 lb each).
RowScores ScoreRowIn(int weightUnits, int totalUnits, int event, int equipment, int sexIndex,
                     const std::string& bodyWeight, const std::string& total, int precision, char separator)
{
    const int sex = sexIndex == 1 ? 1 : 0;
    wilks::ScoreSettings settings;
    settings.units = weightUnits == 1 ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.totalUnits = totalUnits == 1 ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.event = event == 1 ? wilks::Event::Bench : wilks::Event::FullPower;
    settings.equipment = equipment == 1 ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
    RowScores row;
    const wilks::FormulaScore w = wilks::ScoreWithFormula(settings, sex, bodyWeight, total, precision, separator);
    row.wilks = w.scoreText;
    wilks::DecimalValue weightValue, totalValue;
    if (!wilks::TryReadExactDecimal(bodyWeight, separator, weightValue) ||
        !wilks::TryReadExactDecimal(total, separator, totalValue)) {
        row.status = std::string(wilks::kStatusNotANumber);
        return row;
    }
    std::string* texts[] = {&row.dots, &row.gl, &row.wilks2020};
    const wilks::Formula formulas[] = {wilks::Formula::Dots, wilks::Formula::IpfGl, wilks::Formula::Wilks2020};
    for (int i = 0; i < 3; ++i) {
        settings.formula = formulas[i];
        *texts[i] = wilks::ExactScoreText(settings, sex, weightValue, totalValue, precision, separator);
    }
    row.status = StatusInUnits(wilks::StatusOf(w, sex), settings.units, separator);
    return row;
}

RowScores ScoreRow(int units, int event, int equipment, int sexIndex, const std::string& bodyWeight,
                   const std::string& total, int precision, const std::string& separatorText)
{
    return ScoreRowIn(units, units, event, equipment, sexIndex, bodyWeight, total, precision,
                      SeparatorOf(separatorText));
}

// A slice of a table's rows in one call: a call a row cost the page more than the scoring
// itself (every argument and result crosses into JavaScript on its own). `rows`: the rows
// apart by "\x1E", each the sex index, the IPF GL event and the equipment as three digits, then
// "\x1F", the body weight's text, "\x1F", the total's. The answer: a line a row, its Wilks,
// DOTS, IPF GL and Wilks 2020 scores and its status apart by tabs.
std::string ScoreRows(const std::string& rows, int weightUnits, int totalUnits, int precision,
                      const std::string& separatorText)
{
    const char separator = SeparatorOf(separatorText);
    std::string out;
    out.reserve(rows.size() * 3);
    std::string weight, total;
    for (std::size_t start = 0; start < rows.size();) {
        std::size_t end = rows.find('\x1E', start);
        if (end == std::string::npos)
            end = rows.size();
        const std::size_t first = rows.find('\x1F', start), second = rows.find('\x1F', first + 1);
        if (end - start < 3 || first != start + 3 || second >= end)
            return {}; // not what the page sends
        weight.assign(rows, first + 1, second - first - 1);
        total.assign(rows, second + 1, end - second - 1);
        const RowScores row = ScoreRowIn(weightUnits, totalUnits, rows[start + 1] - '0', rows[start + 2] - '0',
                                         rows[start] - '0', weight, total, precision, separator);
        for (const std::string* text : {&row.wilks, &row.dots, &row.gl, &row.wilks2020}) {
            out += *text;
            out += '\t';
        }
        out += row.status;
        out += '\n';
        start = end + 1;
    }
    return out;
}

constexpr int kMinPrecision = 0;
constexpr int kMaxPrecision = 10;

int WithinBounds(long long value)
{
    return static_cast<int>(value < kMinPrecision ? kMinPrecision : value > kMaxPrecision ? kMaxPrecision : value);
}

// The box's value: its integer, or the minimum 0 when the text is not one. No bounds.
int PrecisionValue(const std::string& text) { return wilks::ReadInteger(text).value_or(kMinPrecision); }

// The text the box holds once the focus has left it: an integer outside 0 to 10 becomes the
// nearer bound; any other text stays as it is.
std::string PrecisionOnLeaving(const std::string& text)
{
    const std::optional<int> value = wilks::ReadInteger(text);
    if (!value || (*value >= kMinPrecision && *value <= kMaxPrecision))
        return text;
    return std::to_string(WithinBounds(*value));
}

// The text after one step of the arrows (+1 or -1): the value stepped, within 0 to 10.
std::string PrecisionStepped(const std::string& text, int step)
{
    return std::to_string(WithinBounds(static_cast<long long>(PrecisionValue(text)) + step));
}

// Whether the box takes a typed or composed text: decimal digits, signs and the fields'
// decimal separator only, as the desktop spin box filters its keys. Hexadecimal marks and
// digits can reach the box only by pasting.
bool PrecisionAccepts(const std::string& typed, const std::string& separatorText)
{
    const char separator = SeparatorOf(separatorText);
    for (const char c : typed)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == separator))
            return false;
    return true;
}

// The box's text for a value: refilled from Precision.
std::string PrecisionText(int value) { return std::to_string(WithinBounds(value)); }

// What "OK" stores: the box's value, brought within 0 to 10 as the box does on leaving.
int PrecisionConfirmed(const std::string& text) { return WithinBounds(PrecisionValue(text)); }

// The box's integer as decimal text, bounds or not ("15" is 15), for assistive technology to
// read as its value; empty when the text holds no integer.
std::string PrecisionReading(const std::string& text)
{
    const std::optional<int> value = wilks::ReadInteger(text);
    return value ? std::to_string(*value) : std::string();
}

} // namespace

EMSCRIPTEN_BINDINGS(wilks_core)
{
    emscripten::value_object<Result>("Result")
        .field("overflow", &Result::overflow)
        .field("score", &Result::score)
        .field("status", &Result::status)
        .field("message", &Result::message);
    emscripten::function("recalculate", &Recalculate);
    emscripten::function("score", &Score);
    emscripten::value_object<RowScores>("RowScores")
        .field("wilks", &RowScores::wilks)
        .field("dots", &RowScores::dots)
        .field("gl", &RowScores::gl)
        .field("wilks2020", &RowScores::wilks2020)
        .field("status", &RowScores::status);
    emscripten::function("scoreRow", &ScoreRow);
    emscripten::function("scoreRows", &ScoreRows);
    emscripten::function("precisionOnLeaving", &PrecisionOnLeaving);
    emscripten::function("precisionStepped", &PrecisionStepped);
    emscripten::function("precisionConfirmed", &PrecisionConfirmed);
    emscripten::function("precisionText", &PrecisionText);
    emscripten::function("precisionAccepts", &PrecisionAccepts);
    emscripten::function("precisionReading", &PrecisionReading);
}
