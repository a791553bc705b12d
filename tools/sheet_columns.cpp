#include "sheet_columns.h"

#include <algorithm>
#include <initializer_list>

namespace sheet {

namespace {

// The folded form of `text`: its letters and digits in lower case ("ё" as "е"), each run of
// anything else (spaces, punctuation, brackets) one break between words. `letters` is called
// with each word's folded bytes, a piece at a time, and `wordEnd` after each word.
template <class Letters, class WordEnd>
void Fold(std::string_view text, Letters letters, WordEnd wordEnd)
{
    bool inWord = false;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char folded[2];
        std::size_t length = 1, size = 0; // bytes of the character, of its folded form
        if (c < 0x80) {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                folded[size++] = static_cast<char>(c);
            else if (c >= 'A' && c <= 'Z')
                folded[size++] = static_cast<char>(c - 'A' + 'a');
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            length = 2;
            unsigned code = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            if (code >= 0x0410 && code <= 0x042F)
                code += 0x20; // А .. Я
            else if (code == 0x0401 || code == 0x0451)
                code = 0x0435; // Ё, ё: е
            const bool separator = code == 0x00A0 || code == 0x00AB || code == 0x00BB || code == 0x00B7;
            if (!separator) {
                folded[size++] = static_cast<char>(0xC0 | (code >> 6));
                folded[size++] = static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            // Three and four bytes: punctuation and spaces (U+2000 to U+206F, "№", the
            // ideographic space, a byte-order mark) break words, other characters are kept
            // as they are; so is a byte that is no UTF-8, which then matches no name.
            length = (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
            length = std::min(length, text.size() - i);
            const std::string_view character = text.substr(i, length);
            const unsigned char second = length == 3 ? static_cast<unsigned char>(text[i + 1]) : 0;
            const bool separator = (c == 0xE2 && (second == 0x80 || second == 0x81)) || character == "\u2116" ||
                                   character == "\u3000" || character == "\uFEFF";
            if (!separator) {
                letters(character);
                inWord = true;
            } else if (inWord) {
                wordEnd();
                inWord = false;
            }
            i += length;
            continue;
        }
        if (size > 0) {
            letters(std::string_view(folded, size));
            inWord = true;
        } else if (inWord) {
            wordEnd();
            inWord = false;
        }
        i += length;
    }
    if (inWord)
        wordEnd();
}

// A cell's value folded into one word, in a buffer of its own: no allocation for the
// values read in every row. Longer values match none of the short names they are compared
// with: they come out empty.
class FoldedValue {
public:
    explicit FoldedValue(std::string_view text)
    {
        Fold(
            text,
            [this](std::string_view bytes) {
                if (size_ + bytes.size() > sizeof bytes_) {
                    tooLong_ = true;
                    return;
                }
                bytes.copy(bytes_ + size_, bytes.size());
                size_ += bytes.size();
            },
            [] {});
    }
    std::string_view View() const { return tooLong_ ? std::string_view() : std::string_view(bytes_, size_); }

private:
    char bytes_[48];
    std::size_t size_ = 0;
    bool tooLong_ = false;
};

std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words(1);
    Fold(
        text, [&](std::string_view bytes) { words.back() += bytes; }, [&] { words.emplace_back(); });
    words.pop_back();
    return words;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), value) != names.end();
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// The unit at the end of a name's words, taken off: a word of its own ("Вес (кг)", "Weight
// in kg") or glued to the last word as the results database writes it ("BodyweightKg").
Unit TakeUnit(std::vector<std::string>& words)
{
    if (words.size() >= 2) {
        Unit unit = Unit::Unnamed;
        if (IsOneOf(words.back(), {"kg", "kgs", "кг"}))
            unit = Unit::Kilograms;
        else if (IsOneOf(words.back(), {"lb", "lbs", "pounds", "фунт", "фунты", "фунтов", "фунтах"}))
            unit = Unit::Pounds;
        if (unit != Unit::Unnamed) {
            words.pop_back();
            if (words.size() >= 2 && IsOneOf(words.back(), {"in", "в"}))
                words.pop_back();
            return unit;
        }
    }
    if (words.empty())
        return Unit::Unnamed;
    std::string& last = words.back();
    for (const auto& [end, unit] : {std::pair{std::string_view("kg"), Unit::Kilograms},
                                    std::pair{std::string_view("lbs"), Unit::Pounds},
                                    std::pair{std::string_view("lb"), Unit::Pounds}}) {
        if (EndsWith(last, end)) {
            last.resize(last.size() - end.size());
            return unit;
        }
    }
    return Unit::Unnamed;
}

struct KnownColumn {
    Column column;
    std::initializer_list<std::string_view> names; // folded, words run together
    std::string_view shown;
};

const KnownColumn kKnownColumns[] = {
    {Column::Sex, {"sex", "пол", "gender"}, "\"Sex\", \"Пол\", \"Gender\""},
    {Column::BodyWeight,
     {"bodyweight", "weight", "вес", "собственныйвес", "собстввес", "собвес", "св"},
     "\"BodyweightKg\", \"Weight\", \"Вес\", \"Собственный вес\", \"Собств. вес\", \"С/в\""},
    {Column::Total,
     {"total", "сумма", "итог", "итоговаясумма", "сумматроеборья"},
     "\"TotalKg\", \"Total\", \"Сумма\", \"Итог\", \"Итоговая сумма\", \"Сумма троеборья\""},
    {Column::Event, {"event", "дисциплина"}, "\"Event\", \"Дисциплина\""},
    {Column::Equipment, {"equipment", "экипировка"}, "\"Equipment\", \"Экипировка\""},
    {Column::Age, {"age", "возраст"}, "\"Age\", \"Возраст\""},
    {Column::Place, {"place", "место"}, "\"Place\", \"Место\""},
    {Column::Status, {"status"}, "\"Status\""},
    {Column::Wilks, {"wilks"}, "\"Wilks\""},
    {Column::Dots, {"dots"}, "\"Dots\""},
    {Column::IpfGl, {"ipfgl", "goodlift", "gl", "ipfglpoints", "glpoints"}, "\"IPF GL\", \"Goodlift\", \"GL\""},
    {Column::Wilks2020, {"wilks2020"}, "\"Wilks 2020\""},
    {Column::IpfPoints, {"ipfpoints", "ipf"}, "\"IPFPoints\", \"IPF Points\""},
    {Column::Glossbrenner, {"glossbrenner"}, "\"Glossbrenner\""},
    {Column::SchwartzMalone, {"schwartzmalone"}, "\"Schwartz/Malone\""},
    {Column::Reshel, {"reshel"}, "\"Reshel\""},
    {Column::Nasa, {"nasa", "nasapoints"}, "\"NASA\""},
    {Column::Ah, {"ah", "haleczko"}, "\"AH\""},
    {Column::McCulloch, {"mcculloch"}, "\"McCulloch\""},
};

std::string Joined(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += word;
    return joined;
}

} // namespace

std::string_view Trimmed(std::string_view value)
{
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    return value;
}

bool MarksOutOfCompetition(std::string_view placeCell)
{
    const FoldedValue value(placeCell); // read in every ranked row: no allocation
    const std::string_view folded = value.View();
    return folded == "dq" || folded == "dd" || folded == "ns" || folded == "g";
}

ColumnName ReadColumnName(std::string_view cell)
{
    std::vector<std::string> words = Words(cell);
    ColumnName name;
    if (words.size() >= 3 && words[words.size() - 2] == "wilks" && words.back() == "batch") {
        name.ours = true;
        words.resize(words.size() - 2);
    }
    name.unit = TakeUnit(words);
    const std::string key = Joined(words);
    for (const KnownColumn& known : kKnownColumns) {
        if (IsOneOf(key, known.names)) {
            name.column = known.column;
            return name;
        }
    }
    name.unit = Unit::Unnamed;
    return name;
}

std::string Folded(std::string_view text) { return Joined(Words(text)); }

Found FindColumn(const std::vector<ColumnName>& header, Column column, Unit preferred)
{
    std::vector<int> candidates, ours;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i].column != column)
            continue;
        candidates.push_back(static_cast<int>(i));
        if (header[i].ours)
            ours.push_back(static_cast<int>(i));
    }
    if (ours.size() == 1)
        candidates = ours;
    Found found;
    if (candidates.size() == 2) {
        const Unit first = header[static_cast<std::size_t>(candidates[0])].unit;
        const Unit second = header[static_cast<std::size_t>(candidates[1])].unit;
        const Unit wanted = preferred == Unit::Pounds ? Unit::Pounds : Unit::Kilograms;
        if (first != second && first != Unit::Unnamed && second != Unit::Unnamed)
            candidates = {first == wanted ? candidates[0] : candidates[1]};
    }
    if (candidates.size() == 1) {
        found.index = candidates[0];
        found.unit = header[static_cast<std::size_t>(found.index)].unit;
    } else if (candidates.size() > 1) {
        found.rivals = candidates;
    }
    return found;
}

Found FindNamedColumn(const std::vector<std::string_view>& cells, std::string_view given)
{
    const std::string wanted = Joined(Words(given));
    Found found;
    std::vector<int> candidates;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (Joined(Words(cells[i])) == wanted)
            candidates.push_back(static_cast<int>(i));
    if (candidates.size() == 1) {
        found.index = candidates[0];
        found.unit = ReadColumnName(cells[static_cast<std::size_t>(found.index)]).unit;
    } else if (candidates.size() > 1) {
        found.rivals = candidates;
    }
    return found;
}

std::string_view NamesOf(Column column)
{
    for (const KnownColumn& known : kKnownColumns)
        if (known.column == column)
            return known.shown;
    return "";
}

std::optional<Sex> ReadSex(std::string_view cell)
{
    const FoldedValue folded(cell);
    const std::string_view value = folded.View();
    if (IsOneOf(value, {"m", "муж", "0", "м", "mx", "мужской", "male"}))
        return Sex::Men;
    if (IsOneOf(value, {"f", "жен", "1", "ж", "женский", "female"}))
        return Sex::Women;
    return std::nullopt;
}

std::optional<Event> ReadEvent(std::string_view cell)
{
    const FoldedValue folded(cell);
    const std::string_view value = folded.View();
    if (IsOneOf(value, {"sbd", "троеборье", "силовоетроеборье", "powerlifting", "fullpower"}))
        return Event::FullPower;
    if (IsOneOf(value, {"b", "bench", "benchonly", "жимлежа", "жим", "жимштангилежа"}))
        return Event::Bench;
    if (IsOneOf(value, {"s", "squat", "присед", "приседание", "приседания"}))
        return Event::Squat;
    if (IsOneOf(value, {"d", "deadlift", "становаятяга", "тяга"}))
        return Event::Deadlift;
    if (value == "sb")
        return Event::SquatBench;
    if (value == "sd")
        return Event::SquatDeadlift;
    if (value == "bd")
        return Event::BenchDeadlift;
    return std::nullopt;
}

std::string_view NameOf(Event event)
{
    switch (event) {
    case Event::FullPower:
        return "SBD";
    case Event::Bench:
        return "B";
    case Event::Squat:
        return "S";
    case Event::Deadlift:
        return "D";
    case Event::SquatBench:
        return "SB";
    case Event::SquatDeadlift:
        return "SD";
    case Event::BenchDeadlift:
        return "BD";
    }
    return "";
}

std::optional<Equipment> ReadEquipment(std::string_view cell)
{
    const FoldedValue folded(cell);
    const std::string_view value = folded.View();
    if (IsOneOf(value, {"raw", "wraps", "straps", "classic", "бэ", "безэкипировки", "классика"}))
        return Equipment::Raw;
    if (IsOneOf(value, {"equipped", "singleply", "multiply", "unlimited", "вэкипировке", "экипировка", "софт",
                        "однослой", "однослойная", "многослой", "многослойная"}))
        return Equipment::Equipped;
    return std::nullopt;
}

} // namespace sheet
