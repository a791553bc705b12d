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
    : options_(options), out_(out), report_(out), rows_(options, report_, out)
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

TableScorer::Ending TableScorer::ReadTable(RecordReader& reader, const TableRanking* ranking)
{
    Ending ending = Ending::Good;
    if (!ReadHeader(reader, ending, ranking))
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
    return malformed_ || rows_.Malformed() ? Ending::Bad : Ending::Good;
}

// The header: its delimiter, its columns, the encoding the table is written back in, and
// the decimal separator when it is known from the start.
bool TableScorer::ReadHeader(RecordReader& reader, Ending& ending, const TableRanking* ranking)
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
    rows_.StartTable(name_, columns_, delimiter_, encoding_, ranking);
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
    if (!separatorKnown_)
        StartSeparator(cells);
    return true;
}


TableScorer::Ending TableScorer::RankTable(int fd)
{
    Ending ending = Ending::Good;
    long long start = 0;
    const int source = Rereadable(fd, start, ending);
    if (source < 0)
        return ending;
    TableRanking ranking(options_);
    const bool entered = EnterRows(source, start, ranking, ending);
    if (entered) {
        std::vector<std::string> ties;
        ranking.Decide(ties, kTiesNamed);
        for (const std::string& tie : ties)
            report_.Say(name_ + ": " + tie);
        if (ReadFrom(source, start)) {
            RecordReader reader(source, *this, options_.encoding);
            ending = ReadTable(reader, &ranking);
        } else {
            report_.Say(name_ + ": " + std::strerror(errno));
            ending = Ending::Bad;
        }
    }
    if (source != fd)
        CloseFile(source);
    separatorKnown_ = false;
    return ending;
}

// The input itself when it is a regular file; otherwise a temporary copy of it.
int TableScorer::Rereadable(int fd, long long& start, Ending& ending)
{
    start = ReadingPosition(fd);
    if (start >= 0)
        return fd;
    start = 0;
    const int copy = OpenTemporaryFile();
    const auto fail = [&](const char* what) {
        report_.Say(name_ + ": the table is read twice to rank it, and " + what + ": " + std::strerror(errno));
        if (copy >= 0)
            CloseFile(copy);
        ending = Ending::Bad;
        return -1;
    };
    if (copy < 0)
        return fail("no temporary file could be made for it");
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const long n = ReadSome(fd, buffer.data(), buffer.size());
        if (n < 0)
            return fail("it could not be read");
        if (n == 0)
            break;
        for (long done = 0; done < n;) {
            const long written = WriteSome(copy, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (written <= 0)
                return fail("its temporary copy could not be written");
            done += written;
        }
    }
    if (!ReadFrom(copy, 0))
        return fail("its temporary copy could not be read");
    return copy;
}

// The first reading, which writes nothing and says nothing the second reading will not
// say again: the columns, the decimal separator (where the header leaves it open, from the
// first row that shows one, the whole table looked through), and every lifter's entry for
// the places. False, with the ending, when the header has not the columns needed.
bool TableScorer::EnterRows(int source, long long start, TableRanking& ranking, Ending& ending)
{
    TableReport silent(out_, true);
    RowScorer rows(options_, silent, out_);
    Row row;
    // The header of a reading from the start; false when there is none to read (the second
    // reading then says why).
    const auto header = [&](RecordReader& reader, bool& good) {
        good = true;
        if (reader.NextHeader(row, delimiter_) != RecordReader::Result::Record)
            return false;
        encoding_ = reader.Encoding();
        good = FindColumns(row, ending);
        rows.StartTable(name_, columns_, delimiter_, encoding_);
        return good;
    };
    bool good = true;
    if (!separatorKnown_) {
        RecordReader reader(source, *this, options_.encoding);
        if (!header(reader, good))
            return good;
        while (!separatorDecided_ && reader.Next(row) == RecordReader::Result::Record) {
            if (const char shown = rows.SeparatorShown(row); shown != 0) {
                separator_ = shown;
                separatorDecided_ = true;
            }
        }
        separatorDecided_ = separatorKnown_ = true; // no row showing one: the header's

        if (!ReadFrom(source, start))
            return true; // the second reading cannot start either: it says so
    }
    RecordReader reader(source, *this, options_.encoding);
    if (!header(reader, good))
        return good;
    while (reader.Next(row) == RecordReader::Result::Record)
        rows.Enter(row, separator_, ranking);
    return true;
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
        rows_.Score(row, separator_);
        return;
    }
    if (const char found = rows_.SeparatorShown(row); found != 0) {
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
        rows_.Score(row, separator_);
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
    out_.Write("\n");
    out_.EndRecord();
}

} // namespace batch
