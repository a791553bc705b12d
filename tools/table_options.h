// What the command line asks of wilks-batch --table.
#pragma once

#include "formulas.h"
#include "line_reader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace batch {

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
