// wilks-batch --table: a meet's table with a header row scored as it is. The output is the
// input, every record in order with every byte of every field and its own line end, each
// padded to the header's width, with one column appended per formula and one status column
// (or, with --overwrite, those filled in where the table has them).
#pragma once

#include "checked_output.h"
#include "formulas.h"
#include "record_reader.h"
#include "row_scorer.h"
#include "table_columns.h"
#include "table_options.h"
#include "table_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace batch {

class TableScorer : private LineReader::Waiter {
public:
    TableScorer(const TableOptions& options, CheckedOutput& out);

    enum class Ending { Good, Bad, NoColumns, OutputFailed, OutOfMemory };

    // Scores the table on `fd`; `name` is fit for messages already. Bad when a row was
    // malformed or a read failed; NoColumns (nothing written) when the header lacks a
    // needed column or names one twice; OutOfMemory, with a message, when memory ran out.
    Ending ScoreTable(int fd, const std::string& name);

    // At the end: the counts of what was not named, and the separator's hint. True when the
    // hint was given: the separator was most likely wrong.
    bool Summarize() const { return report_.Summarize(); }

private:
    using Row = RecordReader::Record;

    bool BeforeWait() override;
    Ending ReadTable(RecordReader& reader);
    bool ReadHeader(RecordReader& reader, Ending& ending);
    bool FindColumns(const Row& header, Ending& ending);

    // --rank: the rows kept in a temporary file until their places are known.
    Ending RankTable(int fd);
    bool WritePlaced(int spool, RowScorer& rows, const TableRanking& ranking);
    void StartSeparator(const std::vector<std::string_view>& cells);
    std::string EncodingNote(TextEncoding encoding, std::string_view header) const;
    void WriteHeader(const Row& header, bool byteOrderMark);

    // Rows wait here while the decimal separator is not known, as long as more input keeps
    // coming at once (see BeforeWait).
    void Take(Row& row);
    void ScoreHeldRows();
    void WriteLateNewline();

    const TableOptions& options_;
    CheckedOutput& out_;
    TableReport report_;
    RowScorer rows_;
    RowScorer* scorer_;                 // rows_, or a ranked table's spooling one
    TableRanking* ranking_ = nullptr;   // a ranked table's

    // The table being read.
    std::string name_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    char delimiter_ = ',';
    char separator_ = '.';
    bool separatorDecided_ = true;
    TableColumns columns_;
    std::vector<Row> held_;
    std::size_t heldBytes_ = 0;
    bool malformed_ = false; // the header's quote never closes, a read failed
    long long line_ = 0;     // of the row being read, for the message when memory runs out
    std::vector<std::string_view> fields_;
    std::string scratch_;
};

} // namespace batch
