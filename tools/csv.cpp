#include "csv.h"

namespace batch {

namespace {

// The end of the field starting at `start`: the delimiter after it or the end of the
// record (also when the record ends inside the field's quotes).
std::size_t FieldEnd(std::string_view record, char delimiter, std::size_t start)
{
    std::size_t i = start;
    if (i < record.size() && record[i] == '"') {
        for (++i;; i += 2) {
            i = record.find('"', i);
            if (i == std::string_view::npos)
                return record.size();
            if (i + 1 >= record.size() || record[i + 1] != '"')
                break; // the closing quote
        }
        ++i;
    }
    const std::size_t end = record.find(delimiter, i);
    return end == std::string_view::npos ? record.size() : end;
}

} // namespace

// A quote inside a quoted field ends it unless another follows; the last character so far
// cannot be one of a doubled pair, since a record is only asked about at a line's end.
bool QuoteScanner::EndsInsideQuotes(std::string_view record)
{
    while (position_ < record.size()) {
        if (quoted_) {
            const std::size_t quote = record.find('"', position_);
            if (quote == std::string_view::npos) {
                position_ = record.size();
                break;
            }
            if (quote + 1 < record.size() && record[quote + 1] == '"') {
                position_ = quote + 2;
                continue;
            }
            quoted_ = false;
            fieldStart_ = false;
            position_ = quote + 1;
        } else if (fieldStart_ && record[position_] == '"') {
            quoted_ = true;
            ++position_;
        } else {
            const std::size_t delimiter = record.find(delimiter_, position_);
            if (delimiter == std::string_view::npos) {
                fieldStart_ = false;
                position_ = record.size();
                break;
            }
            fieldStart_ = true;
            position_ = delimiter + 1;
        }
    }
    return quoted_;
}

void SplitRecord(std::string_view record, char delimiter, std::vector<std::string_view>& fields)
{
    fields.clear();
    for (std::size_t start = 0;;) {
        const std::size_t end = FieldEnd(record, delimiter, start);
        fields.push_back(record.substr(start, end - start));
        if (end == record.size())
            return;
        start = end + 1;
    }
}

std::string_view FieldValue(std::string_view field, std::string& scratch)
{
    if (field.empty() || field[0] != '"')
        return field;
    scratch.clear();
    std::size_t i = 1;
    for (;;) {
        const std::size_t quote = field.find('"', i);
        if (quote == std::string_view::npos) { // unterminated: the rest is the value
            scratch.append(field.substr(i));
            return scratch;
        }
        scratch.append(field.substr(i, quote - i));
        if (quote + 1 < field.size() && field[quote + 1] == '"') {
            scratch.push_back('"');
            i = quote + 2;
            continue;
        }
        scratch.append(field.substr(quote + 1)); // after the closing quote, as written
        return scratch;
    }
}

std::string AsField(std::string_view value, char delimiter)
{
    const bool quote = value.find_first_of(std::string{delimiter, '"', '\n', '\r'}) != std::string_view::npos ||
                       (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!quote)
        return std::string(value);
    std::string field = "\"";
    for (const char c : value) {
        if (c == '"')
            field.push_back('"');
        field.push_back(c);
    }
    field.push_back('"');
    return field;
}

char FindDelimiter(std::string_view header)
{
    int counts[3] = {}; // tab, ";", ","
    const char delimiters[3] = {'\t', ';', ','};
    bool quoted = false;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const char c = header[i];
        if (c == '"')
            quoted = !quoted; // a doubled quote toggles twice
        else if (!quoted)
            for (int d = 0; d < 3; ++d)
                counts[d] += c == delimiters[d];
    }
    int best = 2;
    for (int d = 1; d >= 0; --d)
        if (counts[d] > 0 && counts[d] >= counts[best])
            best = d;
    return delimiters[best];
}

} // namespace batch
