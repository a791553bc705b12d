// One row of a table on its way through the scorer: read (its fields) -> lifter (who, if
// anyone, the row is) -> scores (one per formula, and the status) -> place (with --rank) ->
// write (the row as it came, padded, the scores beside or in it), each step a function of
// its own.
#pragma once

#include "checked_output.h"
#include "formulas.h"
#include "record_reader.h"
#include "table_columns.h"
#include "table_options.h"
#include "table_ranking.h"
#include "table_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace batch {

class RowScorer {
public:
    using Row = RecordReader::Record;

    RowScorer(const TableOptions& options, TableReport& report, CheckedOutput& out);

    // The table whose rows come next (its columns, and the places its rows have won, if it
    // is ranked, are kept by reference).
    void StartTable(const std::string& name, const TableColumns& columns, char delimiter, TextEncoding encoding,
                    const TableRanking* ranking = nullptr);
    // Scores and writes the row, numbers read and written with `separator`.
    void Score(const Row& row, char separator);
    // The first reading of a ranked table: the row, if it can win a place, added to `ranking`.
    void Enter(const Row& row, char separator, TableRanking& ranking);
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
    void PlaceOf(const Row& row, const Lifter& lifter);
    void WriteRow(const Row& row, RowKind kind);

    // The age read into `settings`; why it could not be, or empty.
    std::string AgeInto(const Lifter& lifter, wilks::ScoreSettings& settings) const;
    bool OutOfCompetition() const; // DQ, DD, NS or G in the table's own place column
    std::string NeededTotal(const Lifter& lifter, const wilks::ScoreSettings& settings,
                            const wilks::DecimalValue& bodyWeight, const wilks::DecimalValue& total, long long line);

    void ReportShape(const Row& row, bool lifter);
    Lifter Unscorable(std::string status); // a Malformed row with its status
    void CategoryOf(const Row& row, Lifter& lifter);
    void ReportUnreadable(const Row& row, const Lifter& lifter, bool weightRead, bool totalRead);
    void WriteFilledIn();
    void WriteCell(std::string_view value);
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
    const TableRanking* ranking_ = nullptr;
    std::uint64_t row_ = 0; // of the table's records after the header
    char delimiter_ = ',';
    TextEncoding encoding_ = TextEncoding::Utf8;
    char separator_ = '.';
    bool malformed_ = false;

    // The row being scored, its buffers kept from row to row.
    std::vector<std::string_view> fields_;
    std::string sexScratch_, weightScratch_, totalScratch_, scratch_;
    std::vector<wilks::FormulaScore> scores_;
    std::string status_, place_, needed_;
    // The first reading's, kept from row to row.
    wilks::ScoreInput entered_;
    wilks::FormulaScore enteredScore_;
    std::vector<std::string_view> groupValues_;
    std::vector<std::string> groupScratch_;
    std::string groupKey_;
};

} // namespace batch
