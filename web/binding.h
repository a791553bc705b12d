// What the page's bindings to the numeric core share: the browser's decimal separator as the
// core takes it, and the answer the calculator's fields get.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace page {

// The decimal separator the browser reports, as the desktop program takes the locale's:
// one byte, and not one that would make a number of something else (a digit, a sign, the
// exponent letter, a blank or a control character); "." otherwise. A one-character separator
// outside ASCII ("٫", two bytes in UTF-8) is longer than one byte, as it is for the desktop
// program in a UTF-8 locale.
char SeparatorOf(const std::string& text);

// The marks between a table's rows and between a row's cells in what the page's script hands
// the core (the script takes them out of the cells first).
constexpr char kRowMark = '\x1E', kCellMark = '\x1F';

// `text` cut at each `mark`: "a\x1Fb" gives "a" and "b"; an empty text one empty part.
std::vector<std::string_view> Split(std::string_view text, char mark);

struct Result {
    bool overflow = false; // total x 500 left the extended range: `message` goes to the error box
    bool pending = false;  // the quick bound did not settle the rounding: ask the worker (score only)
    std::string score;     // empty unless the status is "ОК"
    std::string status;    // on an overflow, the error's own text, as the batch scorer writes it
    std::string message;
};

} // namespace page

