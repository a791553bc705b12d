// The records of a table, from the lines of its input: a record goes on over line ends
// inside quotes. Every line of the input is in exactly one record, in order.
#pragma once

#include "csv.h"
#include "line_reader.h"

#include <string>

namespace batch {

class RecordReader : private LineReader::DroppedBytes {
public:
    // Reads `fd`; `waiter` is asked before a read would wait (see LineReader).
    RecordReader(int fd, LineReader::Waiter& waiter, EncodingChoice encoding);

    struct Record {
        std::string text;   // as written, the line ends inside quotes included; empty when too long
        std::string end;    // its own line end: "\n", "\r\n", "\r", or "" for a last one without
        long long line = 0; // its first line's number
        // Over kMaxLineBytes: read through to its end, its text not kept.
        bool tooLong = false;
        // A quote in it never closes: read as literal text, as spreadsheets do, and every
        // line after its first is a record of its own. When the record was too long as well,
        // those lines could not be kept: the record stands for all of them.
        bool unclosedQuote = false;
    };
    enum class Result { Record, End, Error, Stopped };

    // The header, the first record: its delimiter is found as it is read (see
    // DelimiterFinder), and the records after it are read with that delimiter.
    Result NextHeader(Record& header, char& delimiter);
    Result Next(Record& record);

    // Whether a "\n" came, in the last call, to complete the line end of the record given
    // before: it ended in a "\r" that was the last byte then, and its end is "\r\n".
    bool LateNewline() const { return lateNewline_; }
    long long LinesRead() const { return lines_; }
    int Error() const { return reader_.Error(); }
    bool HadByteOrderMark() const { return reader_.HadByteOrderMark(); }
    TextEncoding Encoding() const { return reader_.Encoding(); }

private:
    void Dropped(std::string_view bytes) override { FeedQuotes(bytes); }
    Result Read(Record& record);
    Result Unclosed(Record& record);
    Result NextRescued(Record& record);
    void FeedQuotes(std::string_view bytes);
    bool InsideQuotes() const;

    LineReader reader_;
    char delimiter_ = ',';
    bool readingHeader_ = false;
    QuoteScanner rowQuotes_{','};
    DelimiterFinder headerQuotes_;
    long long lines_ = 0;
    bool lateNewline_ = false;
    // The lines after an unclosed quote's first line, still to be given one by one.
    bool rescuing_ = false;
    std::string rescued_, rescuedEnd_;
    std::size_t rescuedAt_ = 0;
    long long rescuedLine_ = 0;
};

} // namespace batch
