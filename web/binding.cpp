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
    r.status = wilks::StatusOf(score, sexIndex == 1 ? 1 : 0);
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

RowScores ScoreRow(int units, int event, int equipment, int sexIndex, const std::string& bodyWeight,
                   const std::string& total, int precision, const std::string& separatorText)
{
    const char separator = SeparatorOf(separatorText);
    const int sex = sexIndex == 1 ? 1 : 0;
    wilks::ScoreSettings settings;
    settings.units = units == 1 ? wilks::Units::Pounds : wilks::Units::Kilograms;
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
    row.status = wilks::StatusOf(w, sex);
    return row;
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
    emscripten::function("precisionOnLeaving", &PrecisionOnLeaving);
    emscripten::function("precisionStepped", &PrecisionStepped);
    emscripten::function("precisionConfirmed", &PrecisionConfirmed);
    emscripten::function("precisionText", &PrecisionText);
    emscripten::function("precisionAccepts", &PrecisionAccepts);
    emscripten::function("precisionReading", &PrecisionReading);
}
