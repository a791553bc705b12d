// Where a table's columns are, found from its header by the sheet's rules, and the titles
// of the columns the scorer appends.
#pragma once

#include "formulas.h"
#include "table_options.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

struct TableColumns {
    int sex = -1, bodyWeight = -1, total = -1, event = -1, equipment = -1, age = -1; // -1: none
    wilks::Units bodyWeightUnits = wilks::Units::Kilograms, totalUnits = wilks::Units::Kilograms;
    std::vector<int> scores; // where each formula's score goes; -1: in a column appended
    int place = -1, neededTotal = -1; // with --rank: where the place and the total needed to lead go; -1 appended
    int status = -1;         // -1: appended
    int ownPlace = -1;       // the table's own place column, whose DQ, DD, NS and G are not placed
    std::vector<int> groupBy; // the columns whose values name a row's group (-1: a column the table has not)
    std::vector<std::string> appendedTitles; // the appended scores', place's and total's, then "Status"
    std::size_t width = 0;   // the header's fields
    int needed = -1;         // the last of sex, body weight and total
    bool inPlace = false;    // a score or the status is filled in where it stands
};

// Finds them among the header's cell values (without their quotes). False when a column the
// scores need is missing or named by more than one cell: `problem` then says which, and
// what was looked for (the lines of a message, without the program's and the file's name).
bool FindTableColumns(const std::vector<std::string_view>& cells, const TableOptions& options,
                      TableColumns& columns, std::string& problem);

} // namespace batch
