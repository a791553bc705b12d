// What the command line asks of wilks-batch --table.
#pragma once

#include "formulas.h"
#include "line_reader.h"

#include <string>
#include <vector>

namespace batch {

struct TableOptions {
    std::vector<wilks::Formula> formulas; // each at most once
    wilks::ScoreSettings settings;        // units, and the IPF GL category where a row has none
    bool unitsGiven = false;
    int precision = 4;
    char separator = '.';
    bool separatorGiven = false;
    bool overwrite = false; // a score column of the same name is filled in, not appended
    EncodingChoice encoding = EncodingChoice::Detect;
    // Column names given by options; empty: found by the usual names.
    std::string sexColumn, bodyWeightColumn, totalColumn, eventColumn, equipmentColumn;
};

} // namespace batch
