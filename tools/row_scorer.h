// One row of a table on its way through the scorer: read (its fields) -> lifter (who, if
// anyone, the row is) -> scores (one per formula, and the status) -> place (with --rank) ->
// write (the row as it came, padded, the scores beside or in it), each step a function of
// its own.
#pragma once

#include "checked_output.h"
#include "formulas.h"
#include "record_reader.h"
#include "sheet_columns.h"
#include "table_columns.h"
#include "table_options.h"
#include "table_ranking.h"
#include "row_spool.h"
#include "table_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace batch {

// The reading of the last cell of a column, for the next row that has the same text (most
// rows of a sheet say "M", "SBD", "Raw").
template <class T>
struct LastReading {
    std::string cell;
    T value{};
    bool valid = false;
};
template <class T, class Read>
const T& Remember(LastReading<T>& last, std::string_view cell, Read read)
{
    if (!last.valid || last.cell != cell) {
        last.cell.assign(cell);
        last.value = read(cell);
        last.valid = true;
    }
    return last.value;
}

class RowScorer {
public:
    using Row = RecordReader::Record;

    RowScorer(const TableOptions& options, TableReport& report, CheckedOutput& out);

    // The table whose rows come next (its columns are kept by reference). A ranked table's
    // rows are entered into `ranking` as they are scored, and written, with the holes their
    // places will fill, as records of the spool (see row_spool.h) to `out`.
    void StartTable(const std::string& name, const TableColumns& columns, char delimiter, TextEncoding encoding,
                    TableRanking* ranking = nullptr);
    // Scores and writes the row, numbers read and written with `separator`.
    void Score(const Row& row, char separator);
    // Bytes that belong to no row (a late "\n"), written as they are.
    void WriteLiteral(std::string_view bytes);
    // A ranked table's spooled row written to `out` with its place, its tie, and with --needed
    // the total it needs to lead, from `ranking` decided; `row` counts the rows from 0.
    void WritePlaced(const SpooledRow& spooled, std::uint64_t row, const TableRanking& ranking, CheckedOutput& out);
    // The decimal separator the row's numbers show: the one of "," and "." that its body
    // weight or total holds alone; 0 when they tell none.
    char SeparatorShown(const Row& row);
    // Whether a row of this table could not be scored as asked.
    bool Malformed() const { return malformed_; }

private:
    enum class RowKind {
        Blank,      // an empty line: written back as it is
        NotALifter, // no sex, body weight or total: a section's heading, a row of empty cells
        Malformed,  // a lifter's row that cannot be scored: the status says why
        Lifter,
    };
    struct Lifter {
        RowKind kind = RowKind::Lifter;
        int sexIndex = 0;
        std::string_view bodyWeight, total, age;
        wilks::ScoreSettings settings;
        std::string problem; // a Malformed row's status; for a Lifter, why neither formula by category scores it
        std::string glProblem; // why IPF GL alone has no score (an event it has no coefficients for)
    };

    void ReadRow(const Row& row);
    Lifter LifterOf(const Row& row);
    void ScoresOf(const Row& row, const Lifter& lifter);
    void EnterInRanking(const Row& row, const Lifter& lifter);
    void WriteRow(const Row& row, RowKind kind);

    // The age read into `settings`; why it could not be, or empty.
    std::string AgeInto(const Lifter& lifter, wilks::ScoreSettings& settings) const;
    bool OutOfCompetition(); // DQ, DD, NS or G in the table's own place column
    // The row's text, or in a ranked table the spooled record's; a hole where a place, a
    // total needed or the status goes.
    void Emit(std::string_view text);
    void Hole(SpooledRow::Hole hole, const std::string& value);

    void ReportShape(const Row& row, bool lifter);
    Lifter Unscorable(std::string status); // a Malformed row with its status
    void CategoryOf(const Row& row, Lifter& lifter);
    void ReportUnreadable(const Row& row, const Lifter& lifter, bool weightRead, bool totalRead);
    void WriteFilledIn();
    std::string_view AsCell(std::string_view value);
    std::string_view Cell(int column, std::string& scratch) const;
    std::string Where(const Row& row) const;

    std::string_view CategoryScores() const;
    // Why the formula has no score for the lifter (the status then says it), if it has none.
    const std::string* NoScore(wilks::Formula formula, const Lifter& lifter, const std::string& ageProblem) const;

    const TableOptions& options_;
    TableReport& report_;
    CheckedOutput& out_;
    bool category_, age_; // asked for by a formula: only then are event and equipment, or the age, read

    std::string name_;
    const TableColumns* columns_ = nullptr;
    TableRanking* ranking_ = nullptr;
    std::uint64_t row_ = 0; // of the table's records after the header
    char delimiter_ = ',';
    TextEncoding encoding_ = TextEncoding::Utf8;
    char separator_ = '.';
    bool malformed_ = false;

    // The row being scored, its buffers kept from row to row.
    std::vector<std::string_view> fields_;
    std::string sexScratch_, weightScratch_, totalScratch_, scratch_;
    std::vector<wilks::FormulaScore> scores_;
    std::string status_;
    std::string cellScratch_;
    std::string placedValues_[SpooledRow::kHoles];
    wilks::DecimalValue bodyWeight_, total_; // the row's numbers, when both were read
    bool numbersRead_ = false;
    // A ranked table's: its spool, and the lifter of the row being written, when it has the
    // ranked score (for the total needed to lead).
    SpoolWriter spool_;
    wilks::ScoreInput spooledLifter_;
    bool spooledHasLifter_ = false;
    long long spooledLine_ = 0;
    LastReading<std::optional<sheet::Sex>> lastSex_;
    LastReading<std::optional<sheet::Event>> lastEvent_;
    LastReading<std::optional<sheet::Equipment>> lastEquipment_;
    LastReading<bool> lastPlace_;
    // A ranked row's, kept from row to row.
    std::vector<std::string_view> groupValues_;
    std::vector<std::string> groupScratch_;
    std::string groupKey_;
};

} // namespace batch
