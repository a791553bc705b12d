#include "csv.h"

#include <algorithm>
#include <cstring>

namespace batch {

namespace {

// The end of the quoted field starting at `start` (its closing quote's end), or npos when
// the quote never closes.
std::size_t QuotedFieldEnd(std::string_view record, std::size_t start)
{
    for (std::size_t i = start + 1;; i += 2) {
        i = record.find('"', i);
        if (i == std::string_view::npos)
            return i;
        if (i + 1 >= record.size() || record[i + 1] != '"')
            return i + 1;
    }
}

// The end of the field starting at `start`: the delimiter after it or the end of the record.
std::size_t FieldEnd(std::string_view record, char delimiter, std::size_t start)
{
    std::size_t i = start;
    if (i < record.size() && record[i] == '"') {
        const std::size_t closed = QuotedFieldEnd(record, i);
        if (closed != std::string_view::npos)
            i = closed;
    }
    const std::size_t end = record.find(delimiter, i);
    return end == std::string_view::npos ? record.size() : end;
}

} // namespace

void QuoteScanner::Feed(std::string_view bytes)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        switch (state_) {
        case State::Quoted: {
            const auto* quote = static_cast<const char*>(std::memchr(data + i, '"', size - i));
            if (quote == nullptr)
                return;
            i = static_cast<std::size_t>(quote - data) + 1;
            state_ = State::QuoteInQuoted;
            break;
        }
        case State::QuoteInQuoted:
            if (data[i] == '"') {
                state_ = State::Quoted;
                ++i;
            } else {
                state_ = State::Unquoted; // closed: what follows is read as unquoted
            }
            break;
        case State::FieldStart:
        case State::Unquoted: {
            // Only a quote at a field's start opens a quoted field: the next quote tells,
            // by what comes before it; the delimiters up to it count for a header's.
            const auto* quote = static_cast<const char*>(std::memchr(data + i, '"', size - i));
            const std::size_t end = quote != nullptr ? static_cast<std::size_t>(quote - data) : size;
            if (countDelimiters_)
                delimiters_ += std::count(data + i, data + end, delimiter_);
            if (quote == nullptr) {
                if (end > i)
                    state_ = data[end - 1] == delimiter_ ? State::FieldStart : State::Unquoted;
                return;
            }
            const bool fieldStart = end == i ? state_ == State::FieldStart : data[end - 1] == delimiter_;
            state_ = fieldStart ? State::Quoted : State::Unquoted;
            i = end + 1;
            break;
        }
        }
    }
}

void DelimiterFinder::Feed(std::string_view bytes)
{
    for (QuoteScanner& scanner : scanners_)
        scanner.Feed(bytes);
}

char DelimiterFinder::Delimiter() const
{
    int best = 2;
    for (int d = 1; d >= 0; --d)
        if (scanners_[d].Delimiters() > 0 && scanners_[d].Delimiters() >= scanners_[best].Delimiters())
            best = d;
    return scanners_[best].Delimiter();
}

bool DelimiterFinder::Inside() const
{
    const char delimiter = Delimiter();
    for (const QuoteScanner& scanner : scanners_)
        if (scanner.Delimiter() == delimiter)
            return scanner.Inside();
    return false;
}

void SplitRecord(std::string_view record, char delimiter, std::vector<std::string_view>& fields, std::size_t most)
{
    fields.clear();
    for (std::size_t start = 0; fields.size() < most;) {
        const std::size_t end = FieldEnd(record, delimiter, start);
        fields.push_back(record.substr(start, end - start));
        if (end == record.size())
            return;
        start = end + 1;
    }
}

std::string_view FieldValue(std::string_view field, std::string& scratch)
{
    if (field.empty() || field[0] != '"' || QuotedFieldEnd(field, 0) == std::string_view::npos)
        return field;
    scratch.clear();
    for (std::size_t i = 1;;) {
        const std::size_t quote = field.find('"', i);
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
    DelimiterFinder finder;
    finder.Feed(header);
    return finder.Delimiter();
}

} // namespace batch
