#include "record_reader.h"

namespace batch {

namespace {

LineReader::Options ReaderOptions(EncodingChoice encoding, LineReader::DroppedBytes* dropped)
{
    LineReader::Options options;
    options.encoding = encoding;
    options.windows1251FromFirstLine = true; // the header tells
    options.dropped = dropped;
    return options;
}

} // namespace

RecordReader::RecordReader(int fd, LineReader::Waiter& waiter, EncodingChoice encoding)
    : reader_(fd, waiter, ReaderOptions(encoding, this))
{
}

RecordReader::Result RecordReader::NextHeader(Record& header, char& delimiter)
{
    readingHeader_ = true;
    headerQuotes_ = DelimiterFinder();
    const Result result = Read(header);
    readingHeader_ = false;
    delimiter = delimiter_ = headerQuotes_.Delimiter();
    return result;
}

RecordReader::Result RecordReader::Next(Record& record)
{
    lateNewline_ = false;
    if (rescuing_)
        return NextRescued(record);
    rowQuotes_ = QuoteScanner(delimiter_);
    return Read(record);
}

void RecordReader::FeedQuotes(std::string_view bytes)
{
    if (readingHeader_)
        headerQuotes_.Feed(bytes);
    else
        rowQuotes_.Feed(bytes);
}

bool RecordReader::InsideQuotes() const { return readingHeader_ ? headerQuotes_.Inside() : rowQuotes_.Inside(); }

// A line, then the lines after it while a quoted field is open. A record that grows past
// kMaxLineBytes is read through all the same, so that the lines of its quoted fields do
// not become records of their own; only its text is let go.
RecordReader::Result RecordReader::Read(Record& record)
{
    record.text.clear();
    record.end.clear();
    record.tooLong = record.unclosedQuote = false;
    std::string_view line;
    LineReader::Result result = reader_.Next(line);
    lateNewline_ = reader_.NewlineCompletedLastLineEnd();
    if (result == LineReader::Result::End)
        return Result::End;
    if (result == LineReader::Result::Error || result == LineReader::Result::Stopped)
        return result == LineReader::Result::Error ? Result::Error : Result::Stopped;
    record.line = ++lines_;
    record.tooLong = result == LineReader::Result::TooLong; // its bytes went through Dropped
    record.end.assign(reader_.LineEnd());
    if (!record.tooLong) {
        record.text.assign(line);
        if (!readingHeader_ && line.find('"') == std::string_view::npos)
            return Result::Record; // the common case: one line, nothing quoted
        FeedQuotes(line);
    }
    while (!record.end.empty() && InsideQuotes()) {
        FeedQuotes(record.end);
        result = reader_.Next(line);
        if (reader_.NewlineCompletedLastLineEnd()) { // the line end before was "\r\n" after all
            record.end += "\n";
            FeedQuotes("\n");
        }
        if (result == LineReader::Result::End)
            break;
        if (result == LineReader::Result::Error || result == LineReader::Result::Stopped)
            return result == LineReader::Result::Error ? Result::Error : Result::Stopped;
        ++lines_;
        const bool lineTooLong = result == LineReader::Result::TooLong;
        if (!lineTooLong)
            FeedQuotes(line);
        if (!record.tooLong && (lineTooLong || record.text.size() + record.end.size() + line.size() > kMaxLineBytes)) {
            record.tooLong = true;
            std::string().swap(record.text);
        }
        if (!record.tooLong) {
            record.text += record.end;
            record.text += line;
        }
        record.end.assign(reader_.LineEnd());
    }
    if (InsideQuotes())
        return Unclosed(record);
    return Result::Record;
}

// The input ended inside a quoted field. Every line from the one where it opened on is in
// quotes at its end; a line read afresh that is in quotes at its end would stay so to the
// end as well (from there both readings are the same), so its quote never closes either:
// each line is a record of its own.
RecordReader::Result RecordReader::Unclosed(Record& record)
{
    record.unclosedQuote = true;
    if (record.tooLong)
        return Result::Record;
    const std::size_t lineEnd = record.text.find_first_of("\r\n");
    if (lineEnd == std::string::npos)
        return Result::Record;
    const std::size_t next = record.text.compare(lineEnd, 2, "\r\n") == 0 ? lineEnd + 2 : lineEnd + 1;
    rescuing_ = true;
    rescued_.assign(record.text, next, std::string::npos);
    rescuedAt_ = 0;
    rescuedEnd_ = record.end;
    rescuedLine_ = record.line + 1;
    record.end.assign(record.text, lineEnd, next - lineEnd);
    record.text.resize(lineEnd);
    return Result::Record;
}

RecordReader::Result RecordReader::NextRescued(Record& record)
{
    record.tooLong = false;
    record.line = rescuedLine_++;
    const std::size_t lineEnd = rescued_.find_first_of("\r\n", rescuedAt_);
    if (lineEnd == std::string::npos) { // the last line
        record.text.assign(rescued_, rescuedAt_, std::string::npos);
        record.end = rescuedEnd_;
        rescuing_ = false;
        std::string().swap(rescued_);
    } else {
        const std::size_t next = rescued_.compare(lineEnd, 2, "\r\n") == 0 ? lineEnd + 2 : lineEnd + 1;
        record.text.assign(rescued_, rescuedAt_, lineEnd - rescuedAt_);
        record.end.assign(rescued_, lineEnd, next - lineEnd);
        rescuedAt_ = next;
    }
    QuoteScanner quotes(delimiter_);
    quotes.Feed(record.text);
    record.unclosedQuote = quotes.Inside();
    return Result::Record;
}

} // namespace batch
