// The places of the page's table: decided by the batch scorer's own ranking
// (tools/table_ranking.h, by the rules stated at the top of tools/places.h), so that the page
// and wilks-batch --table --rank place a meet alike; what a tie is called, in the page's words.
#include "age_coefficients.h"
#include "binding.h"
#include "formula_binding.h"
#include "formula_options.h"
#include "needed_total.h"
#include "sheet_columns.h"
#include "table_ranking.h"
#include "wilks.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using page::kCellMark;
using page::kRowMark;
using page::Split;
using sheet::Trimmed;

// "ничья со строкой 9: место поделено", "ничья со строками 9, 12: выше более лёгкий",
// "ничья со строками 9, 12, 15 и ещё 40: место поделено".
std::string TieText(const batch::TableRanking::Standing& standing)
{
    const batch::OthersInTie& others = standing.tiedWith;
    std::string text = others.lines.size() + others.more == 1 ? "ничья со строкой " : "ничья со строками ";
    for (std::size_t i = 0; i < others.lines.size(); ++i)
        text += (i ? ", " : "") + std::to_string(others.lines[i]);
    if (others.more > 0)
        text += " и ещё " + std::to_string(others.more);
    switch (standing.decided) {
    case batch::TieDecided::ByBodyWeight:
        return text + ": выше более лёгкий";
    case batch::TieDecided::Shared:
        return text + ": место поделено";
    case batch::TieDecided::ByRowOrder:
        return text + ": выше строка, что раньше в таблице";
    case batch::TieDecided::No:
        break;
    }
    return {};
}

// How the page scored a table: its units, and the category and age where a row gives none.
struct Scoring {
    bool weightPounds = false, totalPounds = false;
    int event = 0, equipment = 0; // the page's indices (binding.h)
    bool ageAdjusted = false;
};

// What a placed lifter's score was worked out from, for the total it needs to lead: the row's
// sex, event, equipment and age cells read as the table's binding reads them (a lifter with a
// score had them understood).
wilks::ScoreInput LifterOf(const std::vector<std::string_view>& cells, const Scoring& scoring, wilks::Formula formula,
                           char separator, const wilks::DecimalValue& weight, const wilks::DecimalValue& total)
{
    wilks::ScoreInput lifter;
    wilks::ScoreSettings& settings = lifter.settings;
    settings.formula = formula;
    settings.units = scoring.weightPounds ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.totalUnits = scoring.totalPounds ? wilks::Units::Pounds : wilks::Units::Kilograms;
    settings.event = page::EventAt(scoring.event);
    settings.equipment = scoring.equipment == 1 ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
    settings.ageAdjusted = scoring.ageAdjusted;
    if (const std::optional<sheet::Event> lifts = sheet::ReadEvent(Trimmed(cells[6])))
        if (const std::optional<wilks::Event> event = batch::EventOf(*lifts))
            settings.event = *event;
    if (const std::optional<sheet::Equipment> equipment = sheet::ReadEquipment(Trimmed(cells[7])))
        settings.equipment = *equipment == sheet::Equipment::Equipped ? wilks::Equipment::Equipped : wilks::Equipment::Raw;
    if (const std::string_view age = Trimmed(cells[8]); !age.empty())
        settings.age = wilks::ReadAge(age, separator);
    lifter.sexIndex = sheet::ReadSex(Trimmed(cells[5])) == sheet::Sex::Women ? wilks::kWomen : wilks::kMen;
    lifter.bodyWeight = weight;
    lifter.total = total;
    return lifter;
}

constexpr std::size_t kGroupsFrom = 9;

// The places of a whole table's rows by one formula's scores as the page printed them.
// `rows`: apart by \x1E, each its line in the table, the printed score (empty: none), the body
// weight and total cells, the table's own place cell, the sex, event, equipment and age cells,
// then the cells of its groups, apart by \x1F. With `step` (a weight with "." such as "2.5"),
// the total each placed lifter needs to lead its group alone, a multiple of it. The answer: a
// line a row, apart by tabs: its place (empty: none), its tie in words, how the tie was decided
// (TieDecided: 0 none, 1 by body weight, 2 shared, 3 by row order), the total needed (empty:
// none, or leading alone already).
std::string PlaceRows(const std::string& rows, int formula, int precision, const std::string& separatorText,
                      const Scoring& scoring, bool shareTies, const std::string& step)
{
    batch::TableOptions options;
    options.precision = precision;
    options.rank.formula = page::FormulaAt(formula);
    options.rank.shareTies = shareTies;
    options.rank.needed = !step.empty();
    if (options.rank.needed && (!wilks::TryReadExactDecimal(step, '.', options.rank.step) ||
                                options.rank.step.digits.empty() || options.rank.step.negative))
        return {}; // not a step the page offers
    const char separator = page::SeparatorOf(separatorText);
    batch::TableRanking ranking(options);
    std::vector<wilks::ScoreInput> lifters; // with a step: each row's, by its row
    std::vector<long long> lines;
    std::vector<std::string_view> cells, groupValues;
    std::string key;
    std::uint64_t count = 0;
    const std::string_view all(rows);
    for (std::size_t start = 0; start < all.size(); ++count) {
        std::size_t end = all.find(kRowMark, start);
        if (end == std::string_view::npos)
            end = all.size();
        cells = Split(all.substr(start, end - start), kCellMark);
        start = end + 1;
        if (cells.size() < kGroupsFrom)
            return {}; // not what the page sends
        if (options.rank.needed) {
            lifters.emplace_back();
            lines.push_back(0);
        }
        wilks::DecimalValue weight, total;
        if (cells[1].empty() || sheet::MarksOutOfCompetition(cells[4]) ||
            !wilks::TryReadExactDecimal(cells[2], separator, weight) ||
            !wilks::TryReadExactDecimal(cells[3], separator, total))
            continue;
        if (options.rank.needed)
            lifters.back() = LifterOf(cells, scoring, *options.rank.formula, separator, weight, total);
        if (scoring.weightPounds)
            weight = wilks::PoundsToKilograms(weight);
        groupValues.clear();
        for (std::size_t i = kGroupsFrom; i < cells.size(); ++i)
            groupValues.push_back(Trimmed(cells[i]));
        batch::TableRanking::Entrant entrant;
        entrant.group = &batch::TableRanking::GroupKey(groupValues, key);
        entrant.printed = cells[1];
        entrant.separator = separator;
        entrant.bodyWeight = &weight;
        long long line = 0;
        for (const char c : cells[0])
            line = std::min(line * 10 + (c >= '0' && c <= '9' ? c - '0' : 0), 1LL << 50);
        entrant.line = line;
        ranking.Add(count, entrant);
        if (options.rank.needed)
            lines.back() = line;
    }
    std::vector<std::string> messages;
    ranking.Decide(messages, 0);
    std::string out;
    out.reserve(count * 4);
    for (std::uint64_t row = 0; row < count; ++row) {
        const batch::TableRanking::Standing standing = ranking.StandingOf(row);
        if (standing.place != 0)
            out += std::to_string(standing.place);
        out += '\t';
        out += TieText(standing);
        out += '\t';
        out += static_cast<char>('0' + static_cast<int>(standing.decided));
        out += '\t';
        if (options.rank.needed && standing.place != 0 && !standing.leadsAlone)
            out += batch::NeededTotal(lifters[row], lines[row], row, ranking, options, separator);
        out += '\n';
    }
    return out;
}

} // namespace

EMSCRIPTEN_BINDINGS(wilks_places)
{
    emscripten::value_object<Scoring>("Scoring")
        .field("weightPounds", &Scoring::weightPounds)
        .field("totalPounds", &Scoring::totalPounds)
        .field("event", &Scoring::event)
        .field("equipment", &Scoring::equipment)
        .field("ageAdjusted", &Scoring::ageAdjusted);
    emscripten::function("placeRows", &PlaceRows);
}
