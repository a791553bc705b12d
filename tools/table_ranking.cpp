#include "table_ranking.h"

#include "formula_options.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace batch {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr char kGroupSeparator = '\x1F';
// The others a status names in a tie before it counts the rest.
constexpr std::size_t kOthersNamed = 3;

// "line 9", "lines 9, 12" or "lines 9, 12, 15 and 40 more".
std::string Lines(const std::vector<std::uint64_t>& lines, std::size_t more = 0)
{
    std::string text = lines.size() + more == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    if (more > 0)
        text += " and " + std::to_string(more) + " more";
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

const std::string& TableRanking::GroupKey(const std::vector<std::string_view>& values, std::string& key)
{
    key.clear();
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
        return 0;
    if (shift >= 0 && static_cast<long long>(value.digits.size()) + shift <= 18) {
        std::int64_t whole = 0;
        for (const char c : value.digits)
            whole = whole * 10 + (c - '0');
        for (long long i = 0; i < shift; ++i)
            whole *= 10;
        return value.negative ? -whole : whole;
    }
    long_.push_back(value);
    return kLongKey + static_cast<Key>(long_.size() - 1);
}

// A printed score's key: the fixed form ("-412.0937", as many places as the precision)
// read straight into its whole number; any other through its exact value.
TableRanking::Key TableRanking::PrintedKey(std::string_view text, char separator)
{
    const bool negative = !text.empty() && text.front() == '-';
    std::int64_t whole = 0;
    int digits = 0, places = -1;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == separator && places < 0) {
            places = 0;
        } else if (c >= '0' && c <= '9' && digits < 18) {
            whole = whole * 10 + (c - '0');
            ++digits;
            if (places >= 0)
                ++places;
        } else {
            places = -2; // not the fixed form
            break;
        }
    }
    if (places == -1)
        places = 0;
    if (places == scoreScale_ && digits > 0)
        return negative ? -whole : whole;
    wilks::DecimalValue value;
    return wilks::TryReadExactDecimal(text, separator, value) ? KeyOf(value, scoreScale_) : 0;
}

wilks::DecimalValue TableRanking::ValueOf(Key key, int scale) const
{
    if (key < kLongKey / 2)
        return long_[static_cast<std::size_t>(key - kLongKey)];
    wilks::DecimalValue value;
    if (key == 0)
        return value;
    value.negative = key < 0;
    std::uint64_t magnitude = key < 0 ? 0 - static_cast<std::uint64_t>(key) : static_cast<std::uint64_t>(key);
    value.exponent = -scale;
    while (magnitude % 10 == 0) {
        magnitude /= 10;
        ++value.exponent;
    }
    value.digits = std::to_string(magnitude);
    return value;
}

int TableRanking::Compare(Key a, Key b, int scale) const
{
    if (a >= kLongKey / 2 && b >= kLongKey / 2)
        return a < b ? -1 : a > b ? 1 : 0;
    return wilks::CompareDecimals(ValueOf(a, scale), ValueOf(b, scale));
}

int TableRanking::CompareScores(std::size_t a, std::size_t b) const
{
    if (options_.rank.exact)
        return wilks::CompareScores(exact_[a], exact_[b]);
    return Compare(entries_[a].score, entries_[b].score, scoreScale_);
}

int TableRanking::CompareWeights(std::size_t a, std::size_t b) const
{
    return Compare(entries_[a].bodyWeight, entries_[b].bodyWeight, kWeightScale);
}

void TableRanking::Add(std::uint64_t row, const Entrant& entrant)
{
    auto group = groups_.find(*entrant.group);
    if (group == groups_.end()) {
        group = groups_.emplace(*entrant.group, static_cast<std::uint32_t>(groups_.size())).first;
        groupNames_.push_back(*entrant.group);
    }
    Entry entry;
    entry.group = group->second;
    entry.row = static_cast<std::uint32_t>(row);
    entry.line = entrant.line;
    separator_ = entrant.separator;
    if (!options_.rank.exact)
        entry.score = PrintedKey(entrant.printed, entrant.separator);
    entry.bodyWeight = KeyOf(*entrant.bodyWeight, kWeightScale);
    entries_.push_back(entry);
    if (options_.rank.exact)
        exact_.push_back(*entrant.exact);
}

void TableRanking::Decide(std::vector<std::string>& tieMessages, std::size_t messages)
{
    const auto group = [this](std::size_t i) { return entries_[i].group; };
    const auto line = [this](std::size_t i) { return entries_[i].line; };
    const auto scores = [this](std::size_t a, std::size_t b) { return CompareScores(a, b); };
    const auto weights = [this](std::size_t a, std::size_t b) { return CompareWeights(a, b); };
    const std::vector<std::uint32_t> order = SortedForPlaces();
    placings_ = PlacesInOrder(order, group, line, scores, weights,
                              options_.rank.shareTies ? TieRule::Share : TieRule::RowOrder);
    // Each group's first two in that order.
    best_.assign(groups_.size(), {kNone, kNone});
    for (std::size_t i = 0; i < order.size(); ++i) {
        auto& [first, second] = best_[entries_[order[i]].group];
        if (first == kNone)
            first = order[i];
        else if (second == kNone)
            second = order[i];
    }
    // Each tie once, in the order of their first lines.
    if (messages == 0)
        return;
    std::vector<std::uint32_t> runs(placings_.runs.size());
    std::iota(runs.begin(), runs.end(), std::uint32_t{0});
    const std::size_t named = std::min(messages, runs.size());
    std::partial_sort(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(named), runs.end(),
                      [this](std::uint32_t a, std::uint32_t b) {
                          return placings_.runs[a].firstLines[0] < placings_.runs[b].firstLines[0];
                      });
    for (std::size_t i = 0; i < named; ++i)
        tieMessages.push_back(TieMessage(placings_.runs[runs[i]]));
    if (runs.size() > named)
        tieMessages.push_back(std::to_string(runs.size() - named) +
                              " more ties not shown: the status column names each");
}

// The entries in the order of places. Where every key is whole (the usual case), by sorting
// the keys themselves side by side, which is several times faster than through the
// comparisons; the entries' order is their lines'.
std::vector<std::uint32_t> TableRanking::SortedForPlaces() const
{
    bool whole = !options_.rank.exact;
    for (std::size_t i = 0; whole && i < entries_.size(); ++i)
        whole = entries_[i].score >= kLongKey / 2 && entries_[i].bodyWeight >= kLongKey / 2;
    if (!whole)
        return OrderOfPlaces(
            entries_.size(), [this](std::size_t i) { return entries_[i].group; },
            [this](std::size_t i) { return entries_[i].line; },
            [this](std::size_t a, std::size_t b) { return CompareScores(a, b); },
            [this](std::size_t a, std::size_t b) { return CompareWeights(a, b); });
    struct SortKey {
        std::uint32_t group, index;
        Key score, bodyWeight;
    };
    std::vector<SortKey> keys;
    keys.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        keys.push_back({entries_[i].group, static_cast<std::uint32_t>(i), entries_[i].score, entries_[i].bodyWeight});
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.score != b.score)
            return a.score > b.score;
        if (a.bodyWeight != b.bodyWeight)
            return a.bodyWeight < b.bodyWeight;
        return a.index < b.index;
    });
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].index;
    return order;
}

std::string TableRanking::TieMessage(const TieRun& run) const
{
    const std::vector<std::uint64_t> lines(run.firstLines.begin(), run.firstLines.begin() + run.LinesKept());
    const std::size_t more = run.size - lines.size();
    std::string places;
    for (const std::uint64_t line : lines)
        places += (places.empty() ? "" : ", ") + std::to_string(placings_.places[EntryAtLine(line)]);
    if (more > 0)
        places += ", ...";
    const Entry& entry = entries_[EntryAtLine(lines.front())];
    // Every way the tie was decided: "the lighter lifter ahead and place shared".
    std::string how;
    for (const TieDecided way : {TieDecided::ByBodyWeight, TieDecided::Shared, TieDecided::ByRowOrder})
        if (run.decided & (1u << static_cast<int>(way)))
            how += (how.empty() ? "" : " and ") + std::string(HowDecided(way));
    // The group by its values that are not empty: "F, SBD, Raw".
    std::string group;
    for (std::string_view rest = groupNames_[entry.group];;) {
        const std::size_t end = rest.find(kGroupSeparator);
        if (!rest.substr(0, end).empty())
            group += (group.empty() ? "" : ", ") + std::string(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    const std::string title(NameOf(*options_.rank.formula).title);
    const std::string at = options_.rank.exact
                               ? "at equal exact " + title + " scores"
                               : "at " + title + " " + Written(ValueOf(entry.score, scoreScale_)) + " as printed";
    return "tie" + (group.empty() ? std::string() : " in \"" + group + "\"") + " " + at + ": " + Lines(lines, more) +
           ", " + how + " (places " + places + ")";
}

std::size_t TableRanking::EntryOf(std::uint64_t row) const
{
    // Usually at or just after the entry of the last row asked for: from there on; otherwise
    // by halving.
    if (cursor_ > entries_.size() || (cursor_ > 0 && entries_[cursor_ - 1].row >= row))
        cursor_ = entries_.FirstNot([row](const Entry& e) { return e.row < row; });
    while (cursor_ < entries_.size() && entries_[cursor_].row < row)
        ++cursor_;
    return cursor_ < entries_.size() && entries_[cursor_].row == row ? cursor_ : kNone;
}

std::size_t TableRanking::EntryAtLine(std::uint64_t line) const
{
    return entries_.FirstNot([line](const Entry& e) { return static_cast<std::uint64_t>(e.line) < line; });
}

TableRanking::Standing TableRanking::StandingOf(std::uint64_t row) const
{
    Standing standing;
    const std::size_t index = EntryOf(row);
    if (index == kNone)
        return standing;
    standing.place = placings_.places[index];
    const auto& [first, second] = best_[entries_[index].group];
    standing.leadsAlone = first == index && (second == kNone || placings_.places[second] > 1);
    // The ties are asked for in order too.
    const std::vector<Tie>& ties = placings_.ties;
    if (tieCursor_ > ties.size() || (tieCursor_ > 0 && ties[tieCursor_ - 1].contender >= index))
        tieCursor_ = static_cast<std::size_t>(
            std::lower_bound(ties.begin(), ties.end(), index,
                             [](const Tie& t, std::size_t i) { return t.contender < i; }) -
            ties.begin());
    while (tieCursor_ < ties.size() && ties[tieCursor_].contender < index)
        ++tieCursor_;
    if (tieCursor_ < ties.size() && ties[tieCursor_].contender == index) {
        const Tie* tie = &ties[tieCursor_];
        const OthersInTie others =
            OthersOf(placings_.runs[tie->run], static_cast<std::uint64_t>(entries_[index].line), kOthersNamed);
        standing.tie = "tie with " + Lines(others.lines, others.more) + ", " + HowDecided(tie->decided);
        standing.decided = tie->decided;
        standing.tiedWith = others;
    }
    return standing;
}

bool TableRanking::WouldLeadAlone(std::uint64_t row, std::string_view printed, char separator,
                                  const wilks::DecimalValue& bodyWeight, long long line,
                                  const wilks::ScoreInput* exact) const
{
    const std::size_t index = EntryOf(row);
    if (index == kNone)
        return false;
    const auto& [first, second] = best_[entries_[index].group];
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
