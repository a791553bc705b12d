// The places of a table's rows by one score (wilks-batch --table --rank), by the rules of
// places.h: each row that can win a place is added here as it is scored, the places are
// decided once the table is read, and then each row is written with its place, its tie and
// the rival it must pass to lead.
//
// What is kept of a lifter is its group's number, its row and line, and its score and body
// weight, each in 64 bits where it fits (a printed score of up to 18 digits, a body weight
// of up to 6 decimals; a longer one in a list of its own): 32 bytes, whatever the row's
// size, and 4 more while the places are decided; a lifter in a tie 16 more, and each tie
// about 64 bytes, however many are in it. Comparing exact scores keeps each lifter's
// numbers as well (about 150 bytes more).
#pragma once

#include "formulas.h"
#include "places.h"
#include "table_options.h"

#include <climits>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace batch {

class TableRanking {
public:
    explicit TableRanking(const TableOptions& options);

    // A lifter that can win a place.
    struct Entrant {
        const std::string* group = nullptr; // its group's values, joined by GroupKey
        std::string_view printed;        // the score as written, with `separator`
        char separator = '.';
        const wilks::DecimalValue* bodyWeight = nullptr; // in kilograms
        long long line = 0;
        const wilks::ScoreInput* exact = nullptr; // the lifter's numbers, when exact scores are compared
    };
    // The first reading: `row` counts the records after the header, from 0.
    void Add(std::uint64_t row, const Entrant& entrant);
    // Once every row has been added. `tieMessages` get one line for each of the first
    // `messages` ties, and one more counting the others.
    void Decide(std::vector<std::string>& tieMessages, std::size_t messages);

    // The second reading.
    struct Standing {
        std::uint64_t place = 0;  // 0: no place
        std::string tie;          // for the status: "tie with line 9, place shared", or empty
        TieDecided decided = TieDecided::No; // the same, for a reader with words of its own
        OthersInTie tiedWith;
        bool leadsAlone = false;
    };
    Standing StandingOf(std::uint64_t row) const;

    // Whether a lifter of `row`'s group with this score and body weight would lead it alone
    // (the lifter of `row` itself left out): what the total needed to lead is searched by.
    bool WouldLeadAlone(std::uint64_t row, std::string_view printed, char separator,
                        const wilks::DecimalValue& bodyWeight, long long line, const wilks::ScoreInput* exact) const;

    // A group's values as one key: "M\x1FSBD\x1FRaw", made in `key`.
    static const std::string& GroupKey(const std::vector<std::string_view>& values, std::string& key);

private:
    // A decimal as value x 10^scale, whole, where it fits in 18 digits; otherwise
    // kLongKey + the index of its value in `long_`.
    using Key = std::int64_t;
    static constexpr Key kLongKey = INT64_MIN / 2;
    Key KeyOf(const wilks::DecimalValue& value, int scale);
    Key PrintedKey(std::string_view text, char separator);
    int Compare(Key a, Key b, int scale) const;
    wilks::DecimalValue ValueOf(Key key, int scale) const;
    int CompareScores(std::size_t a, std::size_t b) const;
    int CompareWeights(std::size_t a, std::size_t b) const;
    std::size_t EntryOf(std::uint64_t row) const;    // npos for a row with no place to win
    std::size_t EntryAtLine(std::uint64_t line) const;
    std::string Written(const wilks::DecimalValue& value) const;
    std::string TieMessage(const TieRun& run) const;
    std::vector<std::uint32_t> SortedForPlaces() const;

    struct Entry {
        std::uint32_t group = 0, row = 0;
        long long line = 0;
        Key score = 0, bodyWeight = 0;
    };
    // The entries in the order of their rows, in blocks that never move as the list grows
    // (nor cost an allocation every sixteen entries, as a deque's do).
    class EntryList {
    public:
        void push_back(const Entry& entry)
        {
            if (size_ % kBlock == 0)
                blocks_.emplace_back(new Entry[kBlock]);
            blocks_.back()[size_ % kBlock] = entry;
            ++size_;
        }
        const Entry& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
        std::size_t size() const { return size_; }
        // The first entry for which `before` is false (it is true up to some entry, then false).
        template <class Before>
        std::size_t FirstNot(Before before) const
        {
            std::size_t low = 0, high = size_;
            while (low < high) {
                const std::size_t middle = low + (high - low) / 2;
                if (before((*this)[middle]))
                    low = middle + 1;
                else
                    high = middle;
            }
            return low;
        }

    private:
        static constexpr std::size_t kBlock = 1 << 14;
        std::vector<std::unique_ptr<Entry[]>> blocks_;
        std::size_t size_ = 0;
    };
    static constexpr int kWeightScale = 6;

    const TableOptions& options_;
    int scoreScale_;
    char separator_ = '.';
    std::unordered_map<std::string, std::uint32_t> groups_;
    std::vector<std::string> groupNames_; // for the messages
    EntryList entries_;
    mutable std::size_t cursor_ = 0;      // where the last row asked for was: rows are asked for in order
    mutable std::size_t tieCursor_ = 0;   // the same in the ties
    std::vector<wilks::DecimalValue> long_;
    std::vector<wilks::ScoreInput> exact_;  // with --rank-on exact: one per entry
    Placings placings_;                     // one place per entry; the ties
    std::vector<std::pair<std::size_t, std::size_t>> best_; // each group's first and second entries (or npos)
};

} // namespace batch
