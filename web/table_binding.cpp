// The table's side of the core: which column is which, and what each row's lifter scores,
// by the batch scorer's rules (tools/sheet_columns.h for the names and the cells,
// tools/row_scorer.cpp for how a row becomes a lifter and what its status says), in the
// page's words. The page's script finds the records and their cells; everything it shows
// about a row is decided here.
#include "binding.h"
#include "formula_binding.h"
#include "formula_options.h"
#include "sheet_columns.h"

#include <emscripten/bind.h>

#include <algorithm>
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

    // One row: its count of fields, then the cells of the sex, body weight, total, event,
    // equipment and age (empty where the table has no such column).
    void Score(const std::vector<std::string_view>& cells, std::string& out)
    {
        const std::string_view sex = Trimmed(cells[1]), bodyWeight = cells[2], total = cells[3];
        if (sex.empty() && Trimmed(bodyWeight).empty() && Trimmed(total).empty()) {
            Write(out, ""); // no lifter: a heading, a row of empty cells
            return;
        }
        long long fields = 0;
        for (const char c : cells[0])
            fields = std::min(fields * 10 + (c - '0'), 1LL << 40);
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
        Category(Trimmed(cells[4]), Trimmed(cells[5]), settings, problem, glProblem);
        std::string ageProblem = settings_.ageColumnProblem;
        if (const std::string_view age = Trimmed(cells[6]); ageProblem.empty() && !age.empty()) {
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

private:
    // A row with no scores and its status.
    static void Write(std::string& out, const std::string& status)
    {
        out.append(kFormulaCount, '\t');
        out += status;
        out += '\n';
    }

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
        notUnderstood_ += std::string(what) + kCellMark + std::string(value.substr(0, 200)) + kRowMark;
    }

    const TableSettings& settings_;
    std::set<std::string> seen_;
    std::string notUnderstood_;
};

// A slice of a table's rows in one call: a call a row cost the page more than the scoring
// itself. `rows`: the rows apart by \x1E, each its field count and its six cells (see
// RowScores::Score) apart by \x1F. The answer: a line a row, its eleven scores in the order of
// the page's formulas and its status apart by tabs (an empty status for a row that is no
// lifter); then, after \x1D, the values not understood.
std::string ScoreRows(const std::string& rows, int weightUnits, int totalUnits, int event, int equipment,
                      bool ageAdjusted, int precision, const std::string& separatorText, int needed,
                      const std::string& categoryProblem, const std::string& ageColumnProblem)
{
    TableSettings settings;
    settings.weightUnits = weightUnits == 1 ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.totalUnits = totalUnits == 1 ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.event = page::EventAt(event);
    settings.equipment = equipment == 1 ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
    settings.ageAdjusted = ageAdjusted;
    settings.precision = precision;
    settings.separator = page::SeparatorOf(separatorText);
    settings.needed = needed;
    settings.categoryProblem = categoryProblem;
    settings.ageColumnProblem = ageColumnProblem;
    RowScores scorer(settings);
    std::string out;
    out.reserve(rows.size() * 8);
    std::vector<std::string_view> cells;
    const std::string_view all(rows);
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find(kRowMark, start);
        if (end == std::string_view::npos)
            end = all.size();
        cells = Split(all.substr(start, end - start), kCellMark);
        if (cells.size() != 7 || cells[0].empty() ||
            cells[0].find_first_not_of("0123456789") != std::string_view::npos)
            return {}; // not what the page sends
        scorer.Score(cells, out);
        start = end + 1;
    }
    if (!scorer.NotUnderstood().empty()) {
        out += kNotesMark;
        out += scorer.NotUnderstood();
    }
    return out;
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
    emscripten::function("scoreRows", &ScoreRows);
}
