#include "table_report.h"

#include "decimal_text.h"
#include "quoted.h"
#include "sheet_columns.h"

#include <algorithm>
#include <cstdio>

namespace batch {

namespace {

constexpr const char* kProgram = "wilks-batch";
constexpr long long kMessagesAtMost = 10; // of each kind

// How the rows of each kind not named are counted at the end.
constexpr const char* kNotShown[TableReport::kKinds] = {
    "with a number that could not be read", "with fewer fields than the sex, body weight and total need",
    "with an unknown sex", "with an age that could not be read", "with more fields than the header", "whose quote never closes", "over 16 MB",
};

} // namespace

void TableReport::Complain(Kind kind, const std::string& message)
{
    if (++counts_[kind] <= kMessagesAtMost)
        Say(message);
}

void TableReport::Say(const std::string& message)
{
    if (silent_)
        return;
    out_.Flush();
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

void TableReport::NotUnderstood(std::string_view what, std::string_view value, const std::string& where,
                                std::string_view scores,
                                std::string_view understood)
{
    const std::string key = std::string(what) + ": " + sheet::Folded(value);
    if (std::find(notUnderstood_.begin(), notUnderstood_.end(), key) != notUnderstood_.end())
        return;
    if (notUnderstood_.size() >= kMessagesAtMost) {
        ++moreNotUnderstood_;
        return;
    }
    notUnderstood_.push_back(key);
    Say(where + std::string(what) + " " + Quoted(value) + " is not understood: rows with it get no " +
        std::string(scores) + " score. Understood: " + std::string(understood));
}

void TableReport::CountNumbers(std::string_view bodyWeight, std::string_view total, bool read, char separator)
{
    separator_ = separator;
    other_ = separator == ',' ? '.' : ',';
    const auto holds = [](std::string_view text, char c) { return text.find(c) != std::string_view::npos; };
    if (read) {
        usedSeparatorRows_ += holds(bodyWeight, separator) || holds(total, separator);
        return;
    }
    wilks::DecimalValue ignored;
    if ((holds(bodyWeight, other_) || holds(total, other_)) && wilks::TryReadExactDecimal(bodyWeight, other_, ignored) &&
        wilks::TryReadExactDecimal(total, other_, ignored))
        ++otherSeparatorRows_;
}

bool TableReport::Summarize() const
{
    for (int kind = 0; kind < kKinds; ++kind)
        if (counts_[kind] > kMessagesAtMost)
            std::fprintf(stderr, "%s: %lld more rows %s not shown\n", kProgram, counts_[kind] - kMessagesAtMost,
                         kNotShown[kind]);
    if (moreNotUnderstood_ > 0)
        std::fprintf(stderr, "%s: %lld more event or equipment cells with other values not understood not shown\n",
                     kProgram, moreNotUnderstood_);
    if (otherSeparatorRows_ == 0)
        return false;
    const char* rows = otherSeparatorRows_ == 1 ? "row's numbers" : "rows' numbers";
    if (usedSeparatorRows_ > 0)
        std::fprintf(stderr,
                     "%s: the table mixes decimal separators: %lld %s could not be read with '%c' but would be "
                     "with '%c', and %lld %s '%c': write them all with one of the two\n",
                     kProgram, otherSeparatorRows_, rows, separator_, other_, usedSeparatorRows_,
                     usedSeparatorRows_ == 1 ? "row's numbers use" : "rows' numbers use", separator_);
    else
        std::fprintf(stderr,
                     "%s: %lld %s could not be read with the decimal separator '%c' but would be with '%c': "
                     "give it with --separator %c\n",
                     kProgram, otherSeparatorRows_, rows, separator_, other_, other_);
    return true;
}

} // namespace batch
