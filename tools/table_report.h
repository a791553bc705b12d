// What wilks-batch --table says on standard error: each kind of problem named with its file
// and line for its first rows, the rest counted at the end; each event or equipment value
// not understood named once; and at the end the hint about the decimal separator.
#pragma once

#include "checked_output.h"

#include <string>
#include <string_view>
#include <vector>

namespace batch {

class TableReport {
public:
    // A silent report says nothing: for a first reading whose rows are read again.
    explicit TableReport(CheckedOutput& out, bool silent = false) : out_(out), silent_(silent) {}

    enum Kind { NotANumber, FieldCount, UnknownSex, BadAge, LongRow, UnclosedQuote, TooLong, kKinds };

    // "wilks-batch: `message`" after every row written so far; of each kind the first ten only.
    void Complain(Kind kind, const std::string& message);
    // The same for a message that is never left out (a file that cannot be read, its header).
    void Say(const std::string& message);
    // A value of the event or equipment column (`what`) that is not understood: named once,
    // where it first came, with the `scores` it leaves out ("IPF GL") and the values that
    // are understood (the first ten such values).
    void NotUnderstood(std::string_view what, std::string_view value, const std::string& where, std::string_view scores,
                       std::string_view understood);

    // The numbers of a row read with the decimal separator `separator`, for the hint: whether
    // they were read, and whether, when not, they would be with the other common separator.
    void CountNumbers(std::string_view bodyWeight, std::string_view total, bool read, char separator);

    // At the end: how many of each kind were not shown, then the hint when numbers that could
    // not be read would be with the other separator (true then: most likely the separator was
    // wrong), saying so when the table mixes both.
    bool Summarize() const;

private:
    CheckedOutput& out_;
    bool silent_;
    long long counts_[kKinds] = {};
    std::vector<std::string> notUnderstood_; // "event: value", each named once
    long long moreNotUnderstood_ = 0; // cells with a value beyond the first ten named
    long long usedSeparatorRows_ = 0;  // rows read whose numbers have the separator used
    long long otherSeparatorRows_ = 0; // rows not read whose numbers all read with the other
    char separator_ = '.', other_ = ',';
};

} // namespace batch
