// Records and fields of a table as RFC 4180 writes it: fields between a delimiter (",", ";"
// or a tab), a field in double quotes when it holds the delimiter, a quote (doubled) or a
// line end. Every field is given as written, so that a table can be copied byte for byte.
// A quote that never closes (the input ends inside it) is literal text, as spreadsheets
// read it: its field ends at the next delimiter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Whether a record so far is inside a quoted field (then its line end belongs to the field
// and the record goes on in the next line), fed a piece at a time: a field of a million
// lines costs no more than one of a million bytes. Where asked, counts the delimiters
// outside quotes.
class QuoteScanner {
public:
    explicit QuoteScanner(char delimiter, bool countDelimiters = false)
        : delimiter_(delimiter), countDelimiters_(countDelimiters)
    {
    }
    void Feed(std::string_view bytes);
    bool Inside() const { return state_ == State::Quoted; }
    long long Delimiters() const { return delimiters_; }
    char Delimiter() const { return delimiter_; }

private:
    enum class State : unsigned char {
        FieldStart, // a quote here opens a quoted field
        Unquoted,   // a quote here is text
        Quoted,
        QuoteInQuoted, // a quote in a quoted field: a second one makes it text, anything else closes the field
    };
    char delimiter_;
    bool countDelimiters_;
    State state_ = State::FieldStart;
    long long delimiters_ = 0;
};

// The delimiter of a header, fed a line at a time: a tab, ";" or ",", whichever comes most
// often outside quotes as that delimiter's quoting has them (a tab, then ";" on a tie; ","
// when there is none); and whether the header so far is inside a quoted field of it.
class DelimiterFinder {
public:
    void Feed(std::string_view bytes);
    char Delimiter() const;
    bool Inside() const;

private:
    QuoteScanner scanners_[3] = {QuoteScanner('\t', true), QuoteScanner(';', true), QuoteScanner(',', true)};
};

// The fields of a whole record (line ends inside quotes included, its own end not), each
// as written, quotes included. A record of nothing is one empty field. With `most`, only
// the first `most` fields are taken apart.
void SplitRecord(std::string_view record, char delimiter, std::vector<std::string_view>& fields,
                 std::size_t most = std::string_view::npos);

// A field's value: a quoted field without its quotes and with its doubled quotes single
// (written into `scratch`); an unquoted one, and one whose quote never closes, as it is.
// Text after a closing quote is kept.
std::string_view FieldValue(std::string_view field, std::string& scratch);

// `value` as a field: in quotes, its quotes doubled, when it holds the delimiter, a quote,
// a line end, or starts or ends with a space.
std::string AsField(std::string_view value, char delimiter);

// The delimiter of a one-line header (see DelimiterFinder).
char FindDelimiter(std::string_view header);

} // namespace batch
