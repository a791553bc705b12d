// The places of a table's rows by one score (wilks-batch --table --rank), by the rules of
// places.h. The table is read twice: the first time each row that can win a place is added
// here, the places are decided at the end, and the second time each row is written with
// its place, its tie and the rival it must pass to lead.
//
// What is kept of a row is its group's number, its line, and its score and body weight,
// each in 64 bits where it fits (a printed score of up to 18 digits, a body weight of up
// to 6 decimals; a longer one in a list of its own): about 40 bytes a lifter, whatever the
// row's size. Comparing exact scores keeps each lifter's numbers as well.
#pragma once

#include "formulas.h"
#include "places.h"
#include "table_options.h"

#include <cstdint>
#include <map>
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
        std::string_view group;          // its group's values, joined by GroupKey
        std::string_view printed;        // the score as written, with `separator`
        char separator = '.';
        wilks::DecimalValue bodyWeight;  // in kilograms
        long long line = 0;
        const wilks::ScoreInput* exact = nullptr; // the lifter's numbers, when exact scores are compared
    };
    // The first reading: `row` counts the records after the header, from 0.
    void Add(std::uint64_t row, const Entrant& entrant);
    // Once every row has been added. `tieMessages` get one line for each tie.
    void Decide(std::vector<std::string>& tieMessages);

    // The second reading.
    struct Standing {
        std::uint64_t place = 0;  // 0: no place
        std::string tie;          // for the status: "tie with line 9, place shared", or empty
        bool leadsAlone = false;
    };
    Standing StandingOf(std::uint64_t row) const;

    // Whether a lifter of `row`'s group with this score and body weight would lead it alone
    // (the lifter of `row` itself left out): what the total needed to lead is searched by.
    bool WouldLeadAlone(std::uint64_t row, std::string_view printed, char separator,
                        const wilks::DecimalValue& bodyWeight, long long line, const wilks::ScoreInput* exact) const;

    // A group's values as one key: "M\x1FSBD\x1FRaw".
    static std::string GroupKey(const std::vector<std::string_view>& values);

private:
    // A decimal in 64 bits (value x 10^scale, whole) where it fits; otherwise the index of
    // its value in `long_`.
    struct Key {
        std::int64_t value = 0;
        bool compact = true;
    };
    Key KeyOf(const wilks::DecimalValue& value, int scale);
    int Compare(const Key& a, int aScale, const Key& b, int bScale) const;
    wilks::DecimalValue ValueOf(const Key& key, int scale) const;
    int CompareScores(std::size_t a, std::size_t b) const;
    int CompareWeights(std::size_t a, std::size_t b) const;
    bool Ahead(std::size_t a, std::size_t b) const; // a before b in its group's order
    std::string Written(const wilks::DecimalValue& value) const;

    struct Entry {
        std::uint32_t group = 0;
        std::uint64_t row = 0;
        long long line = 0;
        Key score, bodyWeight;
    };
    static constexpr int kWeightScale = 6;

    const TableOptions& options_;
    int scoreScale_;
    char separator_ = '.';
    std::unordered_map<std::string, std::uint32_t> groups_;
    std::vector<std::string> groupNames_; // for the messages
    std::vector<Entry> entries_;          // in the order of their rows
    std::vector<wilks::DecimalValue> long_;
    std::vector<wilks::ScoreInput> exact_; // with --rank-on exact: one per entry
    std::vector<std::uint64_t> places_;   // one per entry
    std::map<std::size_t, Placing> ties_; // the entries in a tie
    std::vector<std::pair<std::size_t, std::size_t>> best_; // each group's first and second entries (or npos)
};

} // namespace batch
