// wilks-batch --table: a meet's table with a header row scored as it is. The output is the
// input, every byte of every field kept, with one column appended per formula and one
// status column.
#pragma once

#include "checked_output.h"
#include "formulas.h"
#include "line_reader.h"

#include <string>
#include <vector>

namespace batch {

struct TableOptions {
    std::vector<wilks::Formula> formulas;
    wilks::ScoreSettings settings; // units, and the IPF GL category where a row has none
    bool unitsGiven = false;
    int precision = 4;
    char separator = '.';
    bool separatorGiven = false;
    bool overwrite = false; // a score column of the same name is filled in, not appended
    // Column names given by options; empty: found by the usual names.
    std::string sexColumn, bodyWeightColumn, totalColumn, eventColumn, equipmentColumn;
};

class TableScorer : private LineReader::Waiter {
public:
    TableScorer(const TableOptions& options, CheckedOutput& out) : options_(options), out_(out) {}

    enum class Ending { Good, Bad, NoColumns, OutputFailed };

    // Scores the table on `fd`; `name` is fit for messages already. Bad when a row was
    // malformed or a read failed; NoColumns (nothing written) when the header lacks a
    // needed column.
    Ending ScoreTable(int fd, const std::string& name);

    // At the end: the rows whose numbers could not be read but would be with the other
    // decimal separator, if any.
    // True when the hint was given: the separator was most likely wrong.
    bool Summarize() const;

private:
    struct Columns {
        int sex = -1, bodyWeight = -1, total = -1, event = -1, equipment = -1;
        std::vector<int> scores; // where each formula's score goes: -1 appended
    };
    struct Row {
        std::string text, end;
        long long line = 0;
    };

    bool BeforeWait() override { return out_.Flush(); }
    bool FindColumns(const std::vector<std::string_view>& header, const std::string& name);
    void WriteHeader(std::string_view header, std::string_view end, bool byteOrderMark);
    void ScoreRow(const Row& row, const std::string& name);
    char SeparatorOf(const Row& row);
    void Complain(const std::string& message);

    const TableOptions& options_;
    CheckedOutput& out_;
    char delimiter_ = ',';
    char separator_ = '.';
    wilks::Units units_ = wilks::Units::Kilograms, totalUnits_ = wilks::Units::Kilograms; // of the two columns
    Columns columns_;
    bool malformed_ = false;
    std::size_t headerWidth_ = 0;
    long long overlong_ = 0; // rows with more fields than the header
    long long unreadable_ = 0, otherSeparatorReads_ = 0;
    char otherSeparator_ = 0;
    std::vector<std::string_view> fields_;
    std::vector<wilks::FormulaScore> scores_;
    std::string scratch_;
};

} // namespace batch
