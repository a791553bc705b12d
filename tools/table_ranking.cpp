#include "table_ranking.h"

#include "formula_options.h"

#include <algorithm>
#include <limits>

namespace batch {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr char kGroupSeparator = '\x1F';

// "line 9" or "lines 9, 12".
std::string Lines(const std::vector<std::uint64_t>& lines)
{
    std::string text = lines.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    return text;
}

const char* HowDecided(TieDecided tie)
{
    switch (tie) {
    case TieDecided::ByBodyWeight:
        return "the lighter lifter ahead";
    case TieDecided::Shared:
        return "place shared";
    case TieDecided::ByRowOrder:
        return "the earlier row ahead";
    case TieDecided::No:
        break;
    }
    return "";
}

} // namespace

// A score as the table shows it: its places, the table's separator.
std::string TableRanking::Written(const wilks::DecimalValue& value) const
{
    std::string digits = value.digits.empty() ? "0" : value.digits;
    long long exponent = value.digits.empty() ? 0 : value.exponent;
    for (; exponent > -scoreScale_; --exponent)
        digits.push_back('0');
    const std::size_t places = static_cast<std::size_t>(scoreScale_);
    if (digits.size() <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    if (places > 0)
        digits.insert(digits.size() - places, 1, separator_);
    return (value.negative ? "-" : "") + digits;
}

TableRanking::TableRanking(const TableOptions& options) : options_(options), scoreScale_(options.precision) {}

std::string TableRanking::GroupKey(const std::vector<std::string_view>& values)
{
    std::string key;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            key.push_back(kGroupSeparator);
        key.append(values[i]);
    }
    return key;
}

TableRanking::Key TableRanking::KeyOf(const wilks::DecimalValue& value, int scale)
{
    // value = digits x 10^exponent: whole at this scale, and within 18 digits, it fits.
    const long long shift = value.exponent + scale;
    if (value.digits.empty())
        return {};
    if (shift >= 0 && static_cast<long long>(value.digits.size()) + shift <= 18) {
        std::int64_t whole = 0;
        for (const char c : value.digits)
            whole = whole * 10 + (c - '0');
        for (long long i = 0; i < shift; ++i)
            whole *= 10;
        return {value.negative ? -whole : whole, true};
    }
    long_.push_back(value);
    return {static_cast<std::int64_t>(long_.size() - 1), false};
}

wilks::DecimalValue TableRanking::ValueOf(const Key& key, int scale) const
{
    if (!key.compact)
        return long_[static_cast<std::size_t>(key.value)];
    wilks::DecimalValue value;
    if (key.value == 0)
        return value;
    value.negative = key.value < 0;
    std::uint64_t magnitude = key.value < 0 ? 0 - static_cast<std::uint64_t>(key.value) : static_cast<std::uint64_t>(key.value);
    value.exponent = -scale;
    while (magnitude % 10 == 0) {
        magnitude /= 10;
        ++value.exponent;
    }
    value.digits = std::to_string(magnitude);
    return value;
}

int TableRanking::Compare(const Key& a, int aScale, const Key& b, int bScale) const
{
    if (a.compact && b.compact && aScale == bScale)
        return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    return wilks::CompareDecimals(ValueOf(a, aScale), ValueOf(b, bScale));
}

int TableRanking::CompareScores(std::size_t a, std::size_t b) const
{
    if (options_.rank.exact)
        return wilks::CompareScores(exact_[a], exact_[b]);
    return Compare(entries_[a].score, scoreScale_, entries_[b].score, scoreScale_);
}

int TableRanking::CompareWeights(std::size_t a, std::size_t b) const
{
    return Compare(entries_[a].bodyWeight, kWeightScale, entries_[b].bodyWeight, kWeightScale);
}

bool TableRanking::Ahead(std::size_t a, std::size_t b) const
{
    if (const int score = CompareScores(a, b); score != 0)
        return score > 0;
    if (const int weight = CompareWeights(a, b); weight != 0)
        return weight < 0;
    return entries_[a].line < entries_[b].line;
}

void TableRanking::Add(std::uint64_t row, const Entrant& entrant)
{
    const auto [group, added] = groups_.emplace(std::string(entrant.group), static_cast<std::uint32_t>(groups_.size()));
    if (added)
        groupNames_.emplace_back(entrant.group);
    Entry entry;
    entry.group = group->second;
    entry.row = row;
    entry.line = entrant.line;
    separator_ = entrant.separator;
    wilks::DecimalValue printed;
    if (!options_.rank.exact && wilks::TryReadExactDecimal(entrant.printed, entrant.separator, printed))
        entry.score = KeyOf(printed, scoreScale_);
    entry.bodyWeight = KeyOf(entrant.bodyWeight, kWeightScale);
    entries_.push_back(entry);
    if (options_.rank.exact)
        exact_.push_back(*entrant.exact);
}

void TableRanking::Decide(std::vector<std::string>& tieMessages)
{
    std::vector<Contender> contenders;
    contenders.reserve(entries_.size());
    for (const Entry& e : entries_)
        contenders.push_back({e.group, static_cast<std::uint64_t>(e.line)});
    std::vector<Placing> placings =
        Place(contenders, [this](std::size_t a, std::size_t b) { return CompareScores(a, b); },
              [this](std::size_t a, std::size_t b) { return CompareWeights(a, b); },
              options_.rank.shareTies ? TieRule::Share : TieRule::RowOrder);

    places_.resize(entries_.size());
    best_.assign(groups_.size(), {kNone, kNone});
    std::map<long long, std::size_t> byLine; // for the messages: an entry by its line
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        places_[i] = placings[i].place;
        auto& [first, second] = best_[entries_[i].group];
        if (first == kNone || Ahead(i, first)) {
            second = first;
            first = i;
        } else if (second == kNone || Ahead(i, second)) {
            second = i;
        }
        if (!placings[i].tiedWith.empty()) {
            byLine[entries_[i].line] = i;
            ties_.emplace(i, std::move(placings[i]));
        }
    }

    // Each tie once: from the entry on its first line.
    const std::string title(NameOf(*options_.rank.formula).title);
    for (const auto& [index, placing] : ties_) {
        if (static_cast<std::uint64_t>(entries_[index].line) > placing.tiedWith.front())
            continue;
        std::vector<std::uint64_t> lines = {static_cast<std::uint64_t>(entries_[index].line)};
        lines.insert(lines.end(), placing.tiedWith.begin(), placing.tiedWith.end());
        std::string places;
        for (const std::uint64_t line : lines)
            places += (places.empty() ? "" : ", ") + std::to_string(places_[byLine[static_cast<long long>(line)]]);
        // The group by its values that are not empty: "F, SBD, Raw".
        std::string group;
        for (std::string_view rest = groupNames_[entries_[index].group];;) {
            const std::size_t end = rest.find(kGroupSeparator);
            if (!rest.substr(0, end).empty())
                group += (group.empty() ? "" : ", ") + std::string(rest.substr(0, end));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
        const std::string at = options_.rank.exact
                                   ? "at equal exact " + title + " scores"
                                   : "at " + title + " " + Written(ValueOf(entries_[index].score, scoreScale_)) +
                                         " as printed";
        tieMessages.push_back("tie" + (group.empty() ? std::string() : " in \"" + group + "\"") + " " + at + ": " +
                              Lines(lines) + ", " + HowDecided(placing.tie) + " (places " + places + ")");
    }
}

TableRanking::Standing TableRanking::StandingOf(std::uint64_t row) const
{
    Standing standing;
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), row,
                                     [](const Entry& e, std::uint64_t r) { return e.row < r; });
    if (at == entries_.end() || at->row != row)
        return standing;
    const std::size_t index = static_cast<std::size_t>(at - entries_.begin());
    standing.place = places_[index];
    const auto& [first, second] = best_[at->group];
    standing.leadsAlone = first == index && (second == kNone || places_[second] > 1);
    if (const auto tie = ties_.find(index); tie != ties_.end())
        standing.tie = "tie with " + Lines(tie->second.tiedWith) + ", " + HowDecided(tie->second.tie);
    return standing;
}

bool TableRanking::WouldLeadAlone(std::uint64_t row, std::string_view printed, char separator,
                                  const wilks::DecimalValue& bodyWeight, long long line,
                                  const wilks::ScoreInput* exact) const
{
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), row,
                                     [](const Entry& e, std::uint64_t r) { return e.row < r; });
    if (at == entries_.end() || at->row != row)
        return false;
    const std::size_t index = static_cast<std::size_t>(at - entries_.begin());
    const auto& [first, second] = best_[at->group];
    const std::size_t rival = first == index ? second : first;
    if (rival == kNone)
        return true; // alone in its group
    int score;
    if (options_.rank.exact) {
        score = wilks::CompareScores(*exact, exact_[rival]);
    } else {
        wilks::DecimalValue value;
        if (!wilks::TryReadExactDecimal(printed, separator, value))
            return false;
        score = wilks::CompareDecimals(value, ValueOf(entries_[rival].score, scoreScale_));
    }
    if (score != 0)
        return score > 0;
    const int weight = wilks::CompareDecimals(bodyWeight, ValueOf(entries_[rival].bodyWeight, kWeightScale));
    if (weight != 0)
        return weight < 0;
    return !options_.rank.shareTies && line < entries_[rival].line;
}

} // namespace batch
