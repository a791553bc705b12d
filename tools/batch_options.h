// The command line of wilks-batch, read and checked.
#pragma once

#include "formulas.h"
#include "line_reader.h"
#include "table_options.h"

#include <string>
#include <vector>

namespace batch {

struct Options {
    std::vector<wilks::Formula> formulas; // none given: Wilks alone
    wilks::ScoreSettings settings;        // units, event and equipment
    bool table = false;
    TableOptions tableOptions;
    int precision = 4;
    char separator = '.';
    bool hex = false;
    bool separatorGiven = false;
    EncodingChoice encoding = EncodingChoice::Detect;
    bool version = false; // --version: the version in place of the help
    std::vector<std::string> files;
};

// 0 when the options are good (`help` set for --help and --version), otherwise the exit
// status, after a message on standard error.
int ParseOptions(int argc, char** argv, Options& options, bool& help);

// The text of --help.
extern const char kHelp[];

} // namespace batch
