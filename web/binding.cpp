// What the page asks of the numeric core, compiled to WebAssembly, at its start: the Wilks
// calculator as the desktop program computes it, and the precision box. Every text the page
// shows in its score field, status line and overflow box, and every number the precision
// box holds, is made here (and in formula_binding.cpp for the other formulas); the page's
// script only moves texts between the fields and these functions.
#include "binding.h"
#include "decimal_text.h"
#include "errors.h"
#include "integer_text.h"
#include "recalculation.h"

#include <emscripten/bind.h>

#include <optional>
#include <string>

char page::SeparatorOf(const std::string& text)
{
    if (text.size() != 1)
        return '.';
    const unsigned char c = static_cast<unsigned char>(text[0]);
    const bool refused = c <= ' ' || c >= 0x7F || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
                         c == 'E' || c == 'e';
    return refused ? '.' : static_cast<char>(c);
}

std::vector<std::string_view> page::Split(std::string_view text, char mark)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(mark, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

namespace {

using page::Result;
using page::SeparatorOf;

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
        .field("pending", &Result::pending)
        .field("score", &Result::score)
        .field("status", &Result::status)
        .field("message", &Result::message);
    emscripten::function("recalculate", &Recalculate);
    emscripten::function("precisionOnLeaving", &PrecisionOnLeaving);
    emscripten::function("precisionStepped", &PrecisionStepped);
    emscripten::function("precisionConfirmed", &PrecisionConfirmed);
    emscripten::function("precisionText", &PrecisionText);
    emscripten::function("precisionAccepts", &PrecisionAccepts);
    emscripten::function("precisionReading", &PrecisionReading);
}
