// Records and fields of a table as RFC 4180 writes it: fields between a delimiter (",", ";"
// or a tab), a field in double quotes when it holds the delimiter, a quote (doubled) or a
// line end. Every field is given as written, so that a table can be copied byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Whether a record so far ends inside a quoted field (then its line end belongs to the field
// and the record goes on in the next line), a piece at a time: each call reads only what was
// added to the record since the last one, so a field of a million lines costs no more than
// one of a million bytes.
class QuoteScanner {
public:
    explicit QuoteScanner(char delimiter) : delimiter_(delimiter) {}
    bool EndsInsideQuotes(std::string_view record);

private:
    char delimiter_;
    std::size_t position_ = 0;
    bool quoted_ = false;     // inside a quoted field
    bool fieldStart_ = true;  // at the start of a field
};

// The fields of a whole record (line ends inside quotes included, its own end not), each
// as written, quotes included. A record of nothing is one empty field.
void SplitRecord(std::string_view record, char delimiter, std::vector<std::string_view>& fields);

// A field's value: a quoted field without its quotes and with its doubled quotes single
// (written into `scratch`); an unquoted one as it is. Text after a closing quote is kept.
std::string_view FieldValue(std::string_view field, std::string& scratch);

// `value` as a field: in quotes, its quotes doubled, when it holds the delimiter, a quote,
// a line end, or starts or ends with a space.
std::string AsField(std::string_view value, char delimiter);

// The delimiter of a header: a tab, ";" or ",", whichever comes most often outside quotes
// (a tab, then ";" on a tie; "," when there is none).
char FindDelimiter(std::string_view header);

} // namespace batch
