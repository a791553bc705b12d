// What the command line asks of wilks-batch --table.
#pragma once

#include "formulas.h"
#include "line_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace batch {

// Places (--rank): by what, in which groups, and how ties are decided.
struct RankOptions {
    std::optional<wilks::Formula> formula; // none: no places
    bool defaultGroups = true;             // sex x event x equipment, before the columns below
    std::vector<std::string> groupBy;      // further columns by name
    bool exact = false;                    // the exact scores compared, not the printed ones
    bool shareTies = true;                 // a tie left after body weight shares its place; else the row order
    bool needed = false;                   // the total each lifter needs to lead
    wilks::DecimalValue step;              // that total's multiple, in the total column's unit
};

struct TableOptions {
    std::vector<wilks::Formula> formulas; // each at most once
    wilks::ScoreSettings settings;        // units, age adjustment, and the category where a row has none
    bool unitsGiven = false;
    int precision = 4;
    char separator = '.';
    bool separatorGiven = false;
    bool overwrite = false; // a score column of the same name is filled in, not appended
    EncodingChoice encoding = EncodingChoice::Detect;
    // Column names given by options; empty: found by the usual names.
    std::string sexColumn, bodyWeightColumn, totalColumn, eventColumn, equipmentColumn, ageColumn;
    RankOptions rank;

    // Whether a formula asked takes the age coefficient: then every row's age is read.
    bool TakesAge() const
    {
        return settings.ageAdjusted ||
               std::find(formulas.begin(), formulas.end(), wilks::Formula::McCulloch) != formulas.end();
    }
    // Whether a formula asked has coefficients by event and equipment: then they are read.
    bool TakesCategory() const
    {
        return std::any_of(formulas.begin(), formulas.end(), [](wilks::Formula f) {
            return f == wilks::Formula::IpfGl || f == wilks::Formula::IpfPoints;
        });
    }
};

} // namespace batch
