// Text from an input line or the command line, fit to be shown in a message.
#pragma once

#include <string>
#include <string_view>

namespace batch {

// `text` in double quotes for a message: at most 40 characters, then "..." after the
// quote; a quote, a backslash, control characters, invisible characters and bytes that
// are not UTF-8 escaped, so that the message stays one line of valid, visible text.
std::string Quoted(std::string_view text);

// `text` (a file name, an option's value) escaped the same way, whole and without quotes:
// a backslash, control characters, invisible characters and bytes that are not UTF-8.
std::string Escaped(std::string_view text);

} // namespace batch
