#include "table_columns.h"

#include "formula_options.h"
#include "quoted.h"
#include "sheet_columns.h"

#include <algorithm>
#include <optional>

namespace batch {

namespace {

// The column a formula fills in with --overwrite and the title of the one it appends. An
// age-adjusted score is never taken for the table's own plain one (McCulloch is one).
sheet::Column ColumnOf(wilks::Formula formula, const TableOptions& options)
{
    if (options.settings.ageAdjusted && formula != wilks::Formula::McCulloch)
        return sheet::Column::Other;
    return NameOf(formula).column;
}

std::string TitleOf(wilks::Formula formula, const TableOptions& options)
{
    std::string title(NameOf(formula).title);
    if (options.settings.ageAdjusted && formula != wilks::Formula::McCulloch)
        title += " (age-adjusted)";
    return title;
}

// The cells that name a column, for a message: "\"Вес\" (column 3), \"Собств. вес\" (column 5)".
std::string Listed(const std::vector<std::string_view>& cells, const std::vector<int>& indexes)
{
    std::string list;
    for (const int index : indexes)
        list += (list.empty() ? "" : ", ") + Quoted(cells[static_cast<std::size_t>(index)]) + " (column " +
                std::to_string(index + 1) + ")";
    return list;
}

bool Names(const std::vector<sheet::ColumnName>& names, sheet::Column column)
{
    return std::any_of(names.begin(), names.end(), [&](const sheet::ColumnName& name) { return name.column == column; });
}

// The problems found, as lines of the message.
struct Problems {
    std::string missing, twice;
};

// The lifter's columns: each by the name given, or by the names known.
void FindLifterColumns(const std::vector<std::string_view>& cells, const std::vector<sheet::ColumnName>& names,
                       const TableOptions& options, TableColumns& columns, Problems& problems)
{
    const bool category = options.TakesCategory(), age = options.TakesAge();
    const bool grouped = options.rank.formula && options.rank.defaultGroups; // by sex, event and equipment
    const bool pounds = options.unitsGiven && options.settings.units == wilks::Units::Pounds;
    const struct {
        const char* what;
        const std::string& given;
        sheet::Column column;
        const char* option;
        int& index;
        wilks::Units* units;
        bool required; // every table needs it (the age, when a score takes it); a row may leave the others empty
    } wanted[] = {
        {"sex", options.sexColumn, sheet::Column::Sex, "--sex-column", columns.sex, nullptr, true},
        {"body weight", options.bodyWeightColumn, sheet::Column::BodyWeight, "--weight-column", columns.bodyWeight,
         &columns.bodyWeightUnits, true},
        {"total", options.totalColumn, sheet::Column::Total, "--total-column", columns.total, &columns.totalUnits,
         true},
        {"event", options.eventColumn, sheet::Column::Event, "--event-column", columns.event, nullptr, false},
        {"equipment", options.equipmentColumn, sheet::Column::Equipment, "--equipment-column", columns.equipment,
         nullptr, false},
        {"age", options.ageColumn, sheet::Column::Age, "--age-column", columns.age, nullptr, age},
    };
    for (const auto& w : wanted) {
        const sheet::Found found =
            w.given.empty() ? sheet::FindColumn(names, w.column, pounds ? sheet::Unit::Pounds : sheet::Unit::Kilograms)
                            : sheet::FindNamedColumn(cells, w.given);
        w.index = found.index;
        if (w.units != nullptr)
            *w.units = found.unit == sheet::Unit::Kilograms ? wilks::Units::Kilograms
                       : found.unit == sheet::Unit::Pounds  ? wilks::Units::Pounds
                                                            : options.settings.units;
        if (!found.rivals.empty()) {
            if (w.required || ((category || grouped) && (&w.index == &columns.event || &w.index == &columns.equipment)))
                problems.twice += "\n  " + std::string(w.what) + ": " + Listed(cells, found.rivals) +
                                  " (give one with " + w.option + ")";
        } else if (found.index < 0 && !w.given.empty()) {
            problems.missing += "\n  " + std::string(w.what) + ": \"" + Escaped(w.given) + "\" (given)";
        } else if (found.index < 0 && w.required) {
            problems.missing += "\n  " + std::string(w.what) + ": " + std::string(sheet::NamesOf(w.column)) +
                                " (or " + w.option + ")";
        }
    }
}

// Where each score and the status go: appended, or with --overwrite into the table's own
// column of its name (the scorer's own of an earlier run first).
void FindResultColumns(const std::vector<std::string_view>& cells, const std::vector<sheet::ColumnName>& names,
                       const TableOptions& options, TableColumns& columns, Problems& problems)
{
    const auto place = [&](sheet::Column column, const std::string& title) {
        // A column no name of the sheet's knows (an age-adjusted score) is found by its title.
        const bool known = column != sheet::Column::Other;
        const sheet::Found found = !options.overwrite ? sheet::Found()
                                   : known            ? sheet::FindColumn(names, column, sheet::Unit::Unnamed)
                                                      : sheet::FindNamedColumn(cells, title);
        if (!found.rivals.empty())
            problems.twice += "\n  " + title + " to fill in (--overwrite): " + Listed(cells, found.rivals);
        const bool named = known ? Names(names, column) : !sheet::FindNamedColumn(cells, title).rivals.empty() ||
                                                              sheet::FindNamedColumn(cells, title).index >= 0;
        if (found.index < 0) // never taken for the table's own column
            columns.appendedTitles.push_back(named ? title + " (wilks-batch)" : title);
        return found.index;
    };
    for (const wilks::Formula formula : options.formulas)
        columns.scores.push_back(place(ColumnOf(formula, options), TitleOf(formula, options)));
    if (const std::optional<wilks::Formula> ranked = options.rank.formula) {
        // In the table's language: Russian beside a header with Cyrillic names.
        const bool russian = std::any_of(cells.begin(), cells.end(), [](std::string_view cell) {
            return cell.find_first_of("\xD0\xD1") != std::string_view::npos;
        });
        const std::string formula = " (" + TitleOf(*ranked, options) + ")";
        columns.place = place(sheet::Column::Other, (russian ? "Место" : "Place") + formula);
        if (options.rank.needed)
            columns.neededTotal = place(sheet::Column::Other, (russian ? "Нужно для 1-го места" : "Needed to lead") + formula);
    }
    columns.status = place(sheet::Column::Status, "Status");
    columns.inPlace = columns.status >= 0 || columns.place >= 0 || columns.neededTotal >= 0 ||
                      std::any_of(columns.scores.begin(), columns.scores.end(), [](int column) { return column >= 0; });
}

// The columns a ranking reads: the table's own place column (its DQ marks) and the columns
// of the groups.
void FindRankColumns(const std::vector<std::string_view>& cells, const std::vector<sheet::ColumnName>& names,
                     const TableOptions& options, TableColumns& columns, Problems& problems)
{
    if (!options.rank.formula)
        return;
    const sheet::Found ownPlace = sheet::FindColumn(names, sheet::Column::Place, sheet::Unit::Unnamed);
    if (!ownPlace.rivals.empty()) // whose DQ marks count cannot be told
        problems.twice += "\n  the meet's own places (DQ, DD, NS, G): " + Listed(cells, ownPlace.rivals);
    columns.ownPlace = ownPlace.index;
    if (options.rank.defaultGroups)
        columns.groupBy = {columns.sex, columns.event, columns.equipment};
    for (const std::string& given : options.rank.groupBy) {
        const sheet::Found found = sheet::FindNamedColumn(cells, given);
        if (!found.rivals.empty())
            problems.twice += "\n  to group by, \"" + Escaped(given) + "\": " + Listed(cells, found.rivals);
        else if (found.index < 0)
            problems.missing += "\n  to group by: \"" + Escaped(given) + "\" (given)";
        else if (std::find(columns.groupBy.begin(), columns.groupBy.end(), found.index) != columns.groupBy.end())
            continue; // a column named twice (Equipment beside the default groups) counts once
        columns.groupBy.push_back(found.index);
    }
}

} // namespace

bool FindTableColumns(const std::vector<std::string_view>& cells, const TableOptions& options,
                      TableColumns& columns, std::string& problem)
{
    std::vector<sheet::ColumnName> names;
    for (const std::string_view cell : cells)
        names.push_back(sheet::ReadColumnName(cell));
    columns = TableColumns{};
    columns.width = cells.size();
    Problems problems;
    FindLifterColumns(cells, names, options, columns, problems);
    FindResultColumns(cells, names, options, columns, problems);
    FindRankColumns(cells, names, options, columns, problems);
    columns.needed = std::max(columns.sex, std::max(columns.bodyWeight, columns.total));
    problem.clear();
    if (!problems.missing.empty()) {
        std::string found;
        for (const std::string_view cell : cells)
            found += (found.empty() ? "" : ", ") + Quoted(cell);
        problem += "the header lacks columns the scores need.\nColumns found: " + found +
                   "\nLooked for, in any case, spaces and punctuation aside, a unit after the name or not "
                   "(\"Вес (кг)\", \"BodyweightKg\"):" +
                   problems.missing;
    }
    if (!problems.twice.empty())
        problem += std::string(problem.empty() ? "" : "\n") +
                   "more than one column of the header has the name of a column the scores need, and which "
                   "one is meant cannot be told:" +
                   problems.twice;
    return problem.empty();
}

} // namespace batch
