// The table's side of the core: which column is which, and what each row's lifter scores,
// by the batch scorer's rules (tools/sheet_columns.h for the names and the cells,
// tools/row_scorer.cpp for how a row becomes a lifter and what its status says), in the
// page's words. The page's script reads the header and the first rows; the core reads the
// table's body, a part of its text at a time, by the same rules (its records and their cells),
// and everything the page shows about a row is decided here.
#include "binding.h"
#include "formula_binding.h"
#include "formula_options.h"
#include "sheet_columns.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using page::kCellMark;
using page::kRowMark;
using page::Split;
constexpr char kNotesMark = '\x1D';
constexpr int kFormulaCount = 11;

// The page's own titles for the added columns, folded by the sheet's rule: a table that has
// one already (scored by the page before) gets the title with " (калькулятор)".
const char* const kTitles[kFormulaCount + 1] = {"Вилкс", "DOTS", "IPF GL", "Вилкс 2020", "Очки IPF",
                                                "Глоссбреннер", "Шварц/Мэлоун", "Решель", "NASA",
                                                "AH (Халечко)", "Маккаллох", "Статус"};
constexpr sheet::Column kTitleColumns[kFormulaCount + 1] = {
    sheet::Column::Wilks,  sheet::Column::Dots,         sheet::Column::IpfGl,          sheet::Column::Wilks2020,
    sheet::Column::IpfPoints, sheet::Column::Glossbrenner, sheet::Column::SchwartzMalone, sheet::Column::Reshel,
    sheet::Column::Nasa,   sheet::Column::Ah,           sheet::Column::McCulloch,      sheet::Column::Status};

using sheet::Trimmed;

// A cell's text in a status: «text», its first 40 characters, line breaks and other control
// characters as spaces (a status is one line of one cell).
std::string Quoted(std::string_view text)
{
    std::string out = "«";
    std::size_t characters = 0, i = 0;
    for (; i < text.size() && characters < 40; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80)
            ++characters;
        out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        out += text[i++]; // the rest of the last character
    if (i < text.size())
        out += "…";
    return out + "»";
}

// --- Columns ----------------------------------------------------------------------------------

struct Columns {
    bool header = false; // the row names the sex, the body weight or the total: it is a header
    int sex = -1, weight = -1, total = -1, event = -1, equipment = -1, age = -1;
    int place = -1; // the table's own place column, whose DQ, DD, NS and G get no place
    bool weightPounds = false, totalPounds = false;
    std::string rivals; // "what:i,j" for each column named by more than one cell, ";" between
    std::string named;  // for each added column ("0"/"1"): whether the table has one of its name
};

// The columns of a header's cells (their values, apart by \x1F), as the batch scorer finds
// them: a weight column in the unit its name gives, one naming none in the page's (`pounds`).
Columns TableColumns(const std::string& cellsText, bool pounds)
{
    const std::vector<std::string_view> cells = Split(cellsText, kCellMark);
    std::vector<sheet::ColumnName> names;
    for (const std::string_view cell : cells)
        names.push_back(sheet::ReadColumnName(cell));
    Columns columns;
    const sheet::Unit preferred = pounds ? sheet::Unit::Pounds : sheet::Unit::Kilograms;
    const struct {
        const char* what;
        sheet::Column column;
        int& index;
        bool* inPounds;
    } wanted[] = {
        {"sex", sheet::Column::Sex, columns.sex, nullptr},
        {"weight", sheet::Column::BodyWeight, columns.weight, &columns.weightPounds},
        {"total", sheet::Column::Total, columns.total, &columns.totalPounds},
        {"event", sheet::Column::Event, columns.event, nullptr},
        {"equipment", sheet::Column::Equipment, columns.equipment, nullptr},
        {"age", sheet::Column::Age, columns.age, nullptr},
    };
    for (const auto& w : wanted) {
        const sheet::Found found = sheet::FindColumn(names, w.column, preferred);
        w.index = found.index;
        if (w.inPounds != nullptr)
            *w.inPounds = found.unit == sheet::Unit::Unnamed ? pounds : found.unit == sheet::Unit::Pounds;
        if (!found.rivals.empty()) {
            columns.rivals += (columns.rivals.empty() ? "" : ";") + std::string(w.what) + ":";
            for (std::size_t i = 0; i < found.rivals.size(); ++i)
                columns.rivals += (i ? "," : "") + std::to_string(found.rivals[i]);
        }
        if (w.index >= 0 || !found.rivals.empty())
            columns.header |= w.column == sheet::Column::Sex || w.column == sheet::Column::BodyWeight ||
                              w.column == sheet::Column::Total;
    }
    columns.place = sheet::FindColumn(names, sheet::Column::Place, sheet::Unit::Unnamed).index;
    for (int k = 0; k <= kFormulaCount; ++k) {
        const std::string title = sheet::Folded(kTitles[k]);
        bool has = false;
        for (std::size_t i = 0; i < cells.size() && !has; ++i)
            has = names[i].column == kTitleColumns[k] || sheet::Folded(cells[i]) == title;
        columns.named += has ? '1' : '0';
    }
    return columns;
}

// The sex index of a cell: 0 men, 1 women, -1 none.
int SexOf(const std::string& cell)
{
    const std::optional<sheet::Sex> sex = sheet::ReadSex(Trimmed(cell));
    return !sex ? -1 : *sex == sheet::Sex::Women ? 1 : 0;
}

// The event of a cell (sheet::Event: 0 full power, 1 bench press, 2 squat, 3 deadlift, 4 squat
// and bench press, 5 squat and deadlift, 6 bench press and deadlift), and its equipment (0 raw,
// 1 equipped); -1 for a value not understood. For the protocol's group titles.
int EventOf(const std::string& cell)
{
    const std::optional<sheet::Event> event = sheet::ReadEvent(Trimmed(cell));
    return event ? static_cast<int>(*event) : -1;
}

int EquipmentOf(const std::string& cell)
{
    const std::optional<sheet::Equipment> equipment = sheet::ReadEquipment(Trimmed(cell));
    return !equipment ? -1 : *equipment == sheet::Equipment::Equipped ? 1 : 0;
}

// Whether a cell of the table's own place column keeps the lifter out of the places (DQ, DD,
// NS or G), as the places are decided: for the protocol's marks.
bool OutOfCompetition(const std::string& cell) { return sheet::MarksOutOfCompetition(cell); }

// --- Rows -------------------------------------------------------------------------------------

struct TableSettings {
    wilks::Units weightUnits = wilks::Units::Kilograms, totalUnits = wilks::Units::Kilograms;
    wilks::Event event = wilks::Event::FullPower;        // where a row's event cell is empty
    wilks::Equipment equipment = wilks::Equipment::Raw; // where its equipment cell is empty
    bool ageAdjusted = false;
    int precision = 4;
    char separator = '.';
    int needed = 0;               // the last of the sex, body weight and total columns
    std::string categoryProblem;  // the event or equipment column cannot be told (two named so)
    std::string ageColumnProblem; // the age column cannot be told
};

// What the row scorer writes of a row, and the values of its cells not understood.
class RowScores {
public:
    explicit RowScores(const TableSettings& settings) : settings_(settings) {}

    // One row: its count of fields, and the values of its cells of the sex, body weight, total,
    // event, equipment and age (empty where the table has no such column or the row is short).
    void Score(long long fields, const std::string_view (&cells)[6], std::string& out)
    {
        const std::string_view sex = Trimmed(cells[0]), bodyWeight = cells[1], total = cells[2];
        if (sex.empty() && Trimmed(bodyWeight).empty() && Trimmed(total).empty()) {
            Write(out, ""); // no lifter: a heading, a row of empty cells
            return;
        }
        if (settings_.needed >= fields) {
            Write(out, "полей в строке: " + std::to_string(fields) + ", а нужно не меньше " +
                           std::to_string(settings_.needed + 1));
            return;
        }
        const std::optional<sheet::Sex> sexRead = sheet::ReadSex(sex);
        if (!sexRead) {
            Write(out, "неизвестный пол: нужен М или Ж, M или F, МУЖ или ЖЕН, 0 или 1");
            return;
        }
        const int sexIndex = *sexRead == sheet::Sex::Women ? 1 : 0;
        wilks::ScoreSettings settings;
        settings.units = settings_.weightUnits;
        settings.totalUnits = settings_.totalUnits;
        settings.event = settings_.event;
        settings.equipment = settings_.equipment;
        settings.ageAdjusted = settings_.ageAdjusted;
        std::string problem = settings_.categoryProblem, glProblem;
        Category(Trimmed(cells[3]), Trimmed(cells[4]), settings, problem, glProblem);
        std::string ageProblem = settings_.ageColumnProblem;
        if (const std::string_view age = Trimmed(cells[5]); ageProblem.empty() && !age.empty()) {
            settings.age = wilks::ReadAge(age, settings_.separator);
            if (!settings.age)
                ageProblem = "возраст " + Quoted(age) + " — не целое число лет и не " +
                             (settings_.separator == '.' ? "n.5" : std::string("n") + settings_.separator + "5") +
                             " от 0 до 200";
        }
        wilks::DecimalValue weightValue, totalValue;
        const bool weightRead = wilks::TryReadExactDecimal(bodyWeight, settings_.separator, weightValue);
        const bool totalRead = wilks::TryReadExactDecimal(total, settings_.separator, totalValue);
        std::string status;
        const std::string* why = nullptr; // the first reason a formula has no score
        for (int k = 0; k < kFormulaCount; ++k) {
            settings.formula = page::FormulaAt(k);
            const bool byCategory =
                settings.formula == wilks::Formula::IpfGl || settings.formula == wilks::Formula::IpfPoints;
            const bool takesAge = settings.ageAdjusted || settings.formula == wilks::Formula::McCulloch;
            const std::string* none = byCategory && !problem.empty()                               ? &problem
                                      : settings.formula == wilks::Formula::IpfGl && !glProblem.empty() ? &glProblem
                                      : takesAge && !ageProblem.empty()                            ? &ageProblem
                                                                                                   : nullptr;
            std::string text;
            wilks::Outcome outcome = wilks::Outcome::Score;
            if (none != nullptr) {
                if (why == nullptr)
                    why = none;
            } else if (settings.formula == wilks::Formula::Wilks) {
                const wilks::FormulaScore score = wilks::ScoreWithFormula(settings, sexIndex, bodyWeight, total,
                                                                          settings_.precision, settings_.separator);
                text = score.scoreText;
                outcome = score.outcome;
                if (status.empty() && outcome != wilks::Outcome::Score)
                    status = page::StatusInUnits(wilks::StatusOf(score, sexIndex), settings.units, settings_.separator);
            } else if (weightRead && totalRead) {
                text = wilks::ExactScoreText(settings, sexIndex, weightValue, totalValue, settings_.precision,
                                             settings_.separator);
            } else if (status.empty()) {
                status = std::string(wilks::kStatusNotANumber);
            }
            out += text;
            out += '\t';
        }
        if (status.empty())
            status = why == nullptr ? std::string(wilks::kStatusOk) : *why;
        out += status;
        out += '\n';
    }

    // The values not understood, each once whatever its case: "event\x1Fvalue" lines.
    const std::string& NotUnderstood() const { return notUnderstood_; }

    // A row with no scores and its status (none: no lifter).
    static void Write(std::string& out, const std::string& status)
    {
        out.append(kFormulaCount, '\t');
        out += status;
        out += '\n';
    }

private:

    // The row's event and equipment, where it gives them: a value not understood, or an event
    // a formula has no coefficients for, leaves that formula's score empty and says why.
    void Category(std::string_view event, std::string_view equipment, wilks::ScoreSettings& settings,
                  std::string& problem, std::string& glProblem)
    {
        if (!event.empty()) {
            const std::optional<sheet::Event> lifts = sheet::ReadEvent(event);
            const std::optional<wilks::Event> known = lifts ? batch::EventOf(*lifts) : std::nullopt;
            if (!lifts) {
                if (problem.empty())
                    problem = "неизвестная дисциплина " + Quoted(event);
                NoteNotUnderstood("event", event);
            } else if (!known) {
                if (problem.empty())
                    problem = "нет коэффициентов IPF GL и очков IPF для дисциплины " + Quoted(event);
            } else {
                settings.event = *known;
            }
        }
        if (!equipment.empty()) {
            if (const std::optional<sheet::Equipment> read = sheet::ReadEquipment(equipment)) {
                settings.equipment =
                    *read == sheet::Equipment::Equipped ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
            } else {
                if (problem.empty())
                    problem = "неизвестная экипировка " + Quoted(equipment);
                NoteNotUnderstood("equipment", equipment);
            }
        }
        if (!wilks::IpfGlHasCoefficients(settings.event))
            glProblem = event.empty() ? std::string("у IPF GL коэффициенты есть только для троеборья и жима лёжа")
                                      : "у IPF GL нет коэффициентов для дисциплины " + Quoted(event) +
                                            " (только для троеборья и жима лёжа)";
    }

    void NoteNotUnderstood(const char* what, std::string_view value)
    {
        if (!seen_.insert(std::string(what) + kCellMark + sheet::Folded(value)).second)
            return;
        std::string shown(value.substr(0, 200));
        for (char& c : shown)
            if (c == kNotesMark || c == kRowMark || c == kCellMark)
                c = 'x'; // the marks between the notes
        notUnderstood_ += std::string(what) + kCellMark + shown + kRowMark;
    }

    const TableSettings& settings_;
    std::set<std::string> seen_;
    std::string notUnderstood_;
};

// --- The table's own text, a slice of records at a time --------------------------------------

// How the page reads its table, and how it scores the rows (see WilksSheet and WilksTable).
struct SliceSettings {
    std::string delimiter;  // a tab, ";" or ","
    bool lines = false;     // a quote never closed before the slice: every line is a record
    bool scorable = false;  // the sex, body weight and total columns are known
    int sex = -1, weight = -1, total = -1, event = -1, equipment = -1, age = -1; // the columns
    bool weightPounds = false, totalPounds = false;
    int defaultEvent = 0, defaultEquipment = 0; // the page's, where a row gives none
    bool ageAdjusted = false;
    int precision = 4;
    std::string separator;
    int needed = 0;
    std::string categoryProblem, ageColumnProblem;
};

// What a slice gave, left in the core's memory for the page to copy before the next call: its
// records' starts and its lines, a row each (its eleven scores in the order of the page's
// formulas and its status apart by tabs, an empty status for a row that is no lifter), with
// where each line ends.
struct SliceScores {
    int rows = 0;
    unsigned startsAt = 0; // a 32-bit offset a row: where its record starts in the page's text
                           // (UTF-16 code units, as the script counts)
    unsigned next = 0, nextUnit = 0; // where the next slice starts: in bytes of the part, in code units
    bool lines = false;    // every line from the next slice on is a record
    int unclosedAt = -1;   // the row of the slice whose quote never closes, where it has one
    unsigned scoresAt = 0, scoresLength = 0;
    unsigned endsAt = 0;   // a 32-bit offset a row: the end of its line, after its "\n"
    int width = 0;         // the most fields a record has
    int lifters = 0, full = 0, none = 0; // rows of a lifter; with every score; with none
    std::string notUnderstood; // the values not understood: "what\x1Fvalue\x1E" each
};

// A part of the table's text, UTF-8, from where the next slice starts: written by the page
// before it asks for the slice.
std::vector<char>& TableText()
{
    static std::vector<char> text;
    return text;
}

unsigned TableBuffer(unsigned size)
{
    std::vector<char>& text = TableText();
    text.resize(std::max<std::size_t>(size, 1));
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(text.data()));
}

// The records of a part of the table, read as the page's script reads them
// (WilksSheet.readRecords): a record ends at a line end ("\r\n", "\n" or "\r") outside a quoted
// field; a quote opens a field only at its start; a quote that never closes is text, its record
// its first line and every line after it a record of its own. Where the part ends before the
// table does (`last` false), a record that it cuts off, or whose end depends on what follows (a
// quote not closed yet, a "\r" at its end), is left for the next part.
class TableRecords {
public:
    TableRecords(std::string_view text, bool lines, bool last) : text_(text), lines_(lines), last_(last) {}

    // The next record with its line end; false at the part's end, or where the record goes on
    // beyond it. `unclosed`: its quote never closes (every record after it is a line).
    bool Next(char delimiter, std::string_view& record, bool& unclosed)
    {
        const std::size_t n = text_.size();
        unclosed = false;
        if (at_ >= n)
            return false;
        const std::size_t start = at_;
        std::size_t i = start;
        while (!lines_) {
            const std::size_t quote = Find('"', i), end = LineEnd(i);
            if (quote >= end) { // no quote before the line end: the record ends there
                if (Unsettled(end))
                    return false;
                i = After(end);
                break;
            }
            if (quote == start || text_[quote - 1] == delimiter) { // it opens a quoted field
                const std::size_t close = ClosingQuote(text_, quote + 1);
                if (!last_ && (close == std::string_view::npos || close + 1 >= n))
                    return false; // it may close, or be a doubled quote, further on
                if (close == std::string_view::npos) {
                    lines_ = unclosed = true; // text to the end: every line from here on a record
                    i = start;
                    quote_ = lf_ = cr_ = std::string_view::npos; // searched from beyond the record's start
                    break;
                }
                i = close + 1;
            } else {
                i = quote + 1; // a quote inside a field is an ordinary character
            }
        }
        if (lines_) {
            const std::size_t end = LineEnd(i);
            if (Unsettled(end))
                return false;
            i = After(end);
        }
        record = text_.substr(start, i - start);
        at_ = i;
        return true;
    }

    std::size_t At() const { return at_; }
    bool Lines() const { return lines_; }

    // The closing quote of a quoted field whose text starts at `from` (a doubled quote is
    // text), or npos.
    static std::size_t ClosingQuote(std::string_view text, std::size_t from)
    {
        for (std::size_t j = from;; j += 2) {
            j = text.find('"', j);
            if (j == std::string_view::npos || j + 1 >= text.size() || text[j + 1] != '"')
                return j;
        }
    }

private:
    // The next `c` from `from` on, or the part's end; each search remembered while it lies
    // ahead (a table without a "\r" would be searched to its end at every record).
    std::size_t Find(char c, std::size_t from)
    {
        std::size_t& found = c == '"' ? quote_ : c == '\n' ? lf_ : cr_;
        if (found == std::string_view::npos || found < from) {
            found = text_.find(c, from);
            if (found == std::string_view::npos)
                found = text_.size();
        }
        return found;
    }
    std::size_t LineEnd(std::size_t from) { return std::min(Find('\n', from), Find('\r', from)); }
    // Whether the line end at `end` is not yet known: the part ends before it, or with its "\r".
    bool Unsettled(std::size_t end) const
    {
        return !last_ && (end >= text_.size() || (text_[end] == '\r' && end + 1 >= text_.size()));
    }
    // Where the line ending at `end` goes on: after its line end.
    std::size_t After(std::size_t end) const
    {
        if (end >= text_.size())
            return text_.size();
        return end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
    }

    std::string_view text_;
    bool lines_;
    bool last_;
    std::size_t at_ = 0;
    std::size_t quote_ = std::string_view::npos, lf_ = std::string_view::npos, cr_ = std::string_view::npos;
};

// The UTF-16 code units of valid UTF-8 text: one a character, two beyond the basic plane.
std::size_t CodeUnits(std::string_view text)
{
    std::size_t units = 0;
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
    }
    return units;
}

// A record without its line end.
std::string_view WithoutLineEnd(std::string_view record)
{
    if (!record.empty() && record.back() == '\n')
        record.remove_suffix(1);
    if (!record.empty() && record.back() == '\r')
        record.remove_suffix(1);
    return record;
}

// A field's value (WilksSheet.valueOf): a quoted one without its quotes, its doubled quotes
// single, text after the closing quote kept; one whose quote never closes as written.
std::string_view ValueOf(std::string_view field, std::string& scratch)
{
    if (field.empty() || field[0] != '"')
        return field;
    scratch.clear();
    for (std::size_t i = 1;;) {
        const std::size_t quote = field.find('"', i);
        if (quote == std::string_view::npos)
            return field;
        scratch.append(field.substr(i, quote - i));
        if (quote + 1 < field.size() && field[quote + 1] == '"') {
            scratch += '"';
            i = quote + 2;
            continue;
        }
        scratch.append(field.substr(quote + 1));
        return scratch;
    }
}

// The values of a record's fields at `wanted` (the sex, body weight, total, event, equipment and
// age columns, -1 for none), and its count of fields (WilksSheet.valuesAt).
long long ValuesAt(std::string_view record, char delimiter, const int (&wanted)[6], std::string_view (&values)[6],
                   std::string (&scratch)[6])
{
    for (std::string_view& v : values)
        v = {};
    long long column = 0;
    for (std::size_t start = 0;;) {
        std::size_t i = start;
        if (i < record.size() && record[i] == '"') {
            const std::size_t close = TableRecords::ClosingQuote(record, i + 1);
            if (close != std::string_view::npos)
                i = close + 1;
        }
        while (i < record.size() && record[i] != delimiter) // (fields are short: a search a field cost more)
            ++i;
        const std::size_t end = i;
        for (int k = 0; k < 6; ++k)
            if (wanted[k] == column)
                values[k] = ValueOf(record.substr(start, end - start), scratch[k]);
        ++column;
        if (end == record.size())
            return column;
        start = end + 1;
    }
}

// Up to `limit` records of the part of the table the page wrote (`length` bytes of TableText(),
// from the slice's first record, code unit `fromUnit` of the page's text, on; `last`: to the
// table's end), and their scores. No records: the first goes on beyond the part.
SliceScores ScoreSlice(unsigned length, bool last, unsigned fromUnit, int limit, const SliceSettings& s)
{
    static std::string out;
    static std::vector<std::uint32_t> ends, starts;
    TableSettings settings;
    settings.weightUnits = s.weightPounds ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.totalUnits = s.totalPounds ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.event = page::EventAt(s.defaultEvent);
    settings.equipment = s.defaultEquipment == 1 ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
    settings.ageAdjusted = s.ageAdjusted;
    settings.precision = s.precision;
    settings.separator = page::SeparatorOf(s.separator);
    settings.needed = s.needed;
    settings.categoryProblem = s.categoryProblem;
    settings.ageColumnProblem = s.ageColumnProblem;
    RowScores scorer(settings);
    out.clear();
    ends.clear();
    starts.clear();
    const char delimiter = s.delimiter.empty() ? ',' : s.delimiter[0];
    const int wanted[6] = {s.sex, s.weight, s.total, s.event, s.equipment, s.age};
    std::string_view values[6];
    std::string scratch[6];
    SliceScores result;
    const std::string_view table(TableText().data(), std::min<std::size_t>(length, TableText().size()));
    TableRecords records(table, s.lines, last);
    std::size_t unit = fromUnit;
    const std::string noScores(kFormulaCount, '\t');
    bool unclosed = false;
    for (std::string_view record; static_cast<int>(starts.size()) < limit && records.Next(delimiter, record, unclosed);) {
        if (unclosed && result.unclosedAt < 0)
            result.unclosedAt = static_cast<int>(starts.size());
        starts.push_back(static_cast<std::uint32_t>(unit));
        unit += CodeUnits(record);
        record = WithoutLineEnd(record);
        const long long fields = ValuesAt(record, delimiter, wanted, values, scratch);
        result.width = static_cast<int>(std::max<long long>(result.width, std::min<long long>(fields, 1 << 30)));
        const std::size_t lineStart = out.size();
        if (!s.scorable) {
            RowScores::Write(out, ""); // no columns to score: the page says so for the whole table
        } else { // (a blank line has no lifter: no status)
            scorer.Score(fields, values, out);
            const std::string_view line(out.data() + lineStart, out.size() - lineStart - 1);
            const std::string_view status = line.substr(line.rfind('\t') + 1);
            if (!status.empty()) {
                ++result.lifters;
                if (status == wilks::kStatusOk)
                    ++result.full;
                else if (line.compare(0, noScores.size(), noScores) == 0)
                    ++result.none;
            }
        }
        ends.push_back(static_cast<std::uint32_t>(out.size()));
    }
    const auto address = [](const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); };
    result.rows = static_cast<int>(starts.size());
    result.startsAt = address(starts.data());
    result.next = static_cast<unsigned>(records.At());
    result.nextUnit = static_cast<unsigned>(unit);
    result.lines = records.Lines();
    result.scoresAt = address(out.data());
    result.scoresLength = static_cast<unsigned>(out.size());
    result.endsAt = address(ends.data());
    result.notUnderstood = scorer.NotUnderstood();
    return result;
}

} // namespace

EMSCRIPTEN_BINDINGS(wilks_table)
{
    emscripten::value_object<Columns>("Columns")
        .field("header", &Columns::header)
        .field("sex", &Columns::sex)
        .field("weight", &Columns::weight)
        .field("total", &Columns::total)
        .field("event", &Columns::event)
        .field("equipment", &Columns::equipment)
        .field("age", &Columns::age)
        .field("place", &Columns::place)
        .field("weightPounds", &Columns::weightPounds)
        .field("totalPounds", &Columns::totalPounds)
        .field("rivals", &Columns::rivals)
        .field("named", &Columns::named);
    emscripten::function("tableColumns", &TableColumns);
    emscripten::function("sexOf", &SexOf);
    emscripten::function("eventOf", &EventOf);
    emscripten::function("equipmentOf", &EquipmentOf);
    emscripten::function("outOfCompetition", &OutOfCompetition);
    emscripten::value_object<SliceSettings>("SliceSettings")
        .field("delimiter", &SliceSettings::delimiter)
        .field("lines", &SliceSettings::lines)
        .field("scorable", &SliceSettings::scorable)
        .field("sex", &SliceSettings::sex)
        .field("weight", &SliceSettings::weight)
        .field("total", &SliceSettings::total)
        .field("event", &SliceSettings::event)
        .field("equipment", &SliceSettings::equipment)
        .field("age", &SliceSettings::age)
        .field("weightPounds", &SliceSettings::weightPounds)
        .field("totalPounds", &SliceSettings::totalPounds)
        .field("defaultEvent", &SliceSettings::defaultEvent)
        .field("defaultEquipment", &SliceSettings::defaultEquipment)
        .field("ageAdjusted", &SliceSettings::ageAdjusted)
        .field("precision", &SliceSettings::precision)
        .field("separator", &SliceSettings::separator)
        .field("needed", &SliceSettings::needed)
        .field("categoryProblem", &SliceSettings::categoryProblem)
        .field("ageColumnProblem", &SliceSettings::ageColumnProblem);
    emscripten::value_object<SliceScores>("SliceScores")
        .field("rows", &SliceScores::rows)
        .field("startsAt", &SliceScores::startsAt)
        .field("next", &SliceScores::next)
        .field("nextUnit", &SliceScores::nextUnit)
        .field("lines", &SliceScores::lines)
        .field("unclosedAt", &SliceScores::unclosedAt)
        .field("scoresAt", &SliceScores::scoresAt)
        .field("scoresLength", &SliceScores::scoresLength)
        .field("endsAt", &SliceScores::endsAt)
        .field("width", &SliceScores::width)
        .field("lifters", &SliceScores::lifters)
        .field("full", &SliceScores::full)
        .field("none", &SliceScores::none)
        .field("notUnderstood", &SliceScores::notUnderstood);
    emscripten::function("tableBuffer", &TableBuffer);
    emscripten::function("scoreSlice", &ScoreSlice);
}
