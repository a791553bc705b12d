#include "table_scorer.h"

#include "csv.h"
#include "system_io.h"
#include "text_encodings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace batch {

namespace {

constexpr const char* kProgram = "wilks-batch";
constexpr std::size_t kLookAheadRows = 1000;
constexpr std::size_t kTiesNamed = 100; // on standard error; the status column names every one

} // namespace

TableScorer::TableScorer(const TableOptions& options, CheckedOutput& out)
    : options_(options), out_(out), report_(out), rows_(options, report_, out), scorer_(&rows_)
{
}

TableScorer::Ending TableScorer::ScoreTable(int fd, const std::string& name)
{
    name_ = name;
    line_ = 0;
    malformed_ = false;
    Ending ending;
    try {
        if (options_.rank.formula) {
            ending = RankTable(fd);
        } else {
            RecordReader reader(fd, *this, options_.encoding);
            ending = ReadTable(reader);
        }
    } catch (const std::bad_alloc&) {
        held_.clear();
        out_.Flush(); // the whole records only: the one being written is lost with its row
        if (line_ == 0)
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, name.c_str(), std::strerror(ENOMEM));
        else
            std::fprintf(stderr, "%s: %s:%lld: %s\n", kProgram, name.c_str(), line_, std::strerror(ENOMEM));
        ending = out_.Failed() ? Ending::OutputFailed : Ending::OutOfMemory;
    }
    held_.clear();
    heldBytes_ = 0;
    out_.WriteWindows1251(false);
    return ending;
}

TableScorer::Ending TableScorer::ReadTable(RecordReader& reader)
{
    Ending ending = Ending::Good;
    if (!ReadHeader(reader, ending))
        return ending;
    Row row;
    RecordReader::Result result;
    for (;;) {
        line_ = reader.LinesRead() + 1;
        result = reader.Next(row);
        if (reader.LateNewline())
            WriteLateNewline();
        if (result != RecordReader::Result::Record)
            break;
        line_ = row.line;
        Take(row);
        if (out_.Failed())
            break;
    }
    if (!out_.Failed())
        ScoreHeldRows(); // the end decides
    if (result == RecordReader::Result::Error) {
        report_.Say(name_ + ": " + std::strerror(reader.Error()));
        malformed_ = true;
    }
    out_.Flush();
    if (out_.Failed())
        return Ending::OutputFailed;
    return malformed_ || scorer_->Malformed() ? Ending::Bad : Ending::Good;
}

// The header: its delimiter, its columns, the encoding the table is written back in, and
// the decimal separator when it is known from the start.
bool TableScorer::ReadHeader(RecordReader& reader, Ending& ending)
{
    Row header;
    const RecordReader::Result result = reader.NextHeader(header, delimiter_);
    line_ = 1;
    encoding_ = reader.Encoding();
    if (result != RecordReader::Result::Record) {
        if (result == RecordReader::Result::End)
            report_.Say(name_ + ": the table is empty: it needs a header row");
        else if (result == RecordReader::Result::Error)
            report_.Say(name_ + ": " + std::strerror(reader.Error()));
        ending = result == RecordReader::Result::End     ? Ending::NoColumns
                 : result == RecordReader::Result::Error ? Ending::Bad
                                                         : Ending::OutputFailed;
        return false;
    }
    if (!FindColumns(header, ending))
        return false;
    if (header.unclosedQuote) {
        report_.Complain(TableReport::UnclosedQuote, name_ + ":1: a quote opened in the header never closes: "
                                                             "read as text, and the rows after it each by itself");
        malformed_ = true;
    }
    out_.WriteWindows1251(encoding_ == TextEncoding::Windows1251);
    WriteHeader(header, reader.HadByteOrderMark());
    scorer_->StartTable(name_, columns_, delimiter_, encoding_, ranking_);
    return true;
}

bool TableScorer::FindColumns(const Row& header, Ending& ending)
{
    if (header.tooLong) {
        report_.Say(name_ + ":1: the header row is too long: over 16 MB (16777216 bytes)");
        ending = Ending::NoColumns;
        return false;
    }
    SplitRecord(header.text, delimiter_, fields_);
    std::vector<std::string> values;
    for (const std::string_view field : fields_)
        values.emplace_back(FieldValue(field, scratch_));
    const std::vector<std::string_view> cells(values.begin(), values.end());
    std::string problem;
    if (!FindTableColumns(cells, options_, columns_, problem)) {
        report_.Say(name_ + ": " + problem + EncodingNote(encoding_, header.text));
        ending = Ending::NoColumns;
        return false;
    }
    StartSeparator(cells);
    return true;
}

// The rows scored as they come, into a spool with the holes their places will fill, and
// entered in the ranking; once the table is read, the places decided and the spool copied
// out with them.
TableScorer::Ending TableScorer::RankTable(int fd)
{
    const int spool = OpenTemporaryFile();
    if (spool < 0) {
        report_.Say(name_ + ": no temporary file could be made to keep the rows until their places are known: " +
                    std::strerror(errno));
        return Ending::Bad;
    }
    TableRanking ranking(options_);
    CheckedOutput spoolOutput(spool);
    RowScorer spooled(options_, report_, spoolOutput);
    scorer_ = &spooled;
    ranking_ = &ranking;
    Ending ending;
    {
        RecordReader reader(fd, *this, options_.encoding);
        ending = ReadTable(reader);
    }
    scorer_ = &rows_;
    ranking_ = nullptr;
    if (ending == Ending::Good || ending == Ending::Bad) {
        if (!spoolOutput.Flush() || !ReadFrom(spool, 0)) {
            report_.Say(name_ + ": the rows could not be kept in a temporary file until their places are known: " +
                        std::strerror(errno));
            ending = Ending::Bad;
        } else {
            std::vector<std::string> ties;
            ranking.Decide(ties, kTiesNamed);
            for (const std::string& tie : ties)
                report_.Say(name_ + ": " + tie);
            if (!WritePlaced(spool, spooled, ranking))
                ending = out_.Failed() ? Ending::OutputFailed : Ending::Bad;
        }
    }
    CloseFile(spool);
    return ending;
}

// The spool copied to the output, each row with its place.
bool TableScorer::WritePlaced(int spool, RowScorer& rows, const TableRanking& ranking)
{
    std::string buffer;
    std::size_t at = 0;
    std::uint64_t row = 0;
    SpooledRow spooled;
    std::vector<char> chunk(1 << 16);
    for (bool more = true;;) {
        std::size_t start = at;
        if (spooled.ReadFrom(buffer, at)) {
            rows.WritePlaced(spooled, row, ranking, out_);
            row += spooled.isRow ? 1 : 0;
            if (out_.Failed())
                return false;
            continue;
        }
        at = start;
        if (!more)
            break;
        buffer.erase(0, at); // what is read and not yet a whole record
        at = 0;
        const long n = ReadSome(spool, chunk.data(), chunk.size());
        if (n < 0) {
            report_.Say(name_ + ": the rows kept in a temporary file could not be read back: " + std::strerror(errno));
            return false;
        }
        more = n > 0;
        buffer.append(chunk.data(), static_cast<std::size_t>(n));
    }
    out_.Flush();
    if (at != buffer.size()) {
        report_.Say(name_ + ": the rows kept in a temporary file came back cut short");
        return false;
    }
    return !out_.Failed();
}

// The decimal separator as the header leaves it: the one given; "." in a comma-separated
// table (a "," would split the number); otherwise not decided yet (the first rows' numbers
// decide, see Take) and until then "," where the header speaks for it (Russian names or
// semicolons: a spreadsheet whose decimal separator is a comma), else the locale's.
void TableScorer::StartSeparator(const std::vector<std::string_view>& cells)
{
    separatorDecided_ = options_.separatorGiven || delimiter_ == ',';
    bool russian = false;
    for (const int column : {columns_.sex, columns_.bodyWeight, columns_.total})
        russian |= cells[static_cast<std::size_t>(column)].find_first_of("\xD0\xD1") != std::string_view::npos;
    if (options_.separatorGiven)
        separator_ = options_.separator;
    else if (delimiter_ == ',')
        separator_ = '.';
    else
        separator_ = russian || delimiter_ == ';' ? ',' : options_.separator;
}

// What the message about a header without its columns adds when the header is not what it
// was read as.
std::string TableScorer::EncodingNote(TextEncoding encoding, std::string_view header) const
{
    if (header.find('\0') != std::string_view::npos)
        return "\nThe header has NUL bytes: the file looks like UTF-16 without its byte-order mark; give "
               "--encoding utf-16.";
    if (encoding == TextEncoding::Utf8 && !IsUtf8(header, false))
        return "\nThe header is not UTF-8: the file does not look like UTF-8. If it is in Windows-1251 (what a "
               "Russian Excel writes), give --encoding windows-1251.";
    if (encoding == TextEncoding::Windows1251 && options_.encoding == EncodingChoice::Detect)
        return "\nThe header is not UTF-8 and was read as Windows-1251; --encoding gives another encoding.";
    return "";
}

void TableScorer::WriteHeader(const Row& header, bool byteOrderMark)
{
    if (byteOrderMark)
        out_.Write("\xEF\xBB\xBF"); // the table stays recognisable as UTF-8 to a spreadsheet
    out_.Write(header.text);
    for (const std::string& title : columns_.appendedTitles) {
        out_.Write(std::string_view(&delimiter_, 1));
        out_.Write(AsField(title, delimiter_));
    }
    out_.Write(header.end.empty() ? std::string_view("\n") : std::string_view(header.end));
    out_.EndRecord();
}

void TableScorer::Take(Row& row)
{
    if (separatorDecided_) {
        scorer_->Score(row, separator_);
        return;
    }
    if (const char found = scorer_->SeparatorShown(row); found != 0) {
        separator_ = found;
        separatorDecided_ = true;
    }
    heldBytes_ += row.text.size();
    held_.push_back(std::move(row));
    if (separatorDecided_ || held_.size() >= kLookAheadRows || heldBytes_ > kMaxLineBytes)
        ScoreHeldRows();
}

// The rows held are scored with the separator their numbers showed, or else the one the
// header gave, which from then on is the table's.
void TableScorer::ScoreHeldRows()
{
    separatorDecided_ = true;
    for (const Row& row : held_) {
        scorer_->Score(row, separator_);
        if (out_.Failed())
            break;
    }
    held_.clear();
    heldBytes_ = 0;
}

// Before a read that would wait: a producer that pauses sees every row it has given scored
// and written, also those held for the separator, which is decided then.
bool TableScorer::BeforeWait()
{
    if (!held_.empty())
        ScoreHeldRows();
    return out_.Flush();
}

// A "\n" that completes the "\r" the row before ended in: part of that row when it is
// still held, otherwise a record of its own, so that no flush can drop it.
void TableScorer::WriteLateNewline()
{
    if (!held_.empty()) {
        held_.back().end += "\n";
        return;
    }
    scorer_->WriteLiteral("\n");
}

} // namespace batch
