// The precision box's integer text: the same reading on the desktop and in the web page.
#pragma once

#include <optional>
#include <string_view>

namespace wilks {

// Spaces, at most one sign, then decimal digits, or hexadecimal ones after "$", "x", "X",
// "0x" or "0X"; nothing after them. Empty when the text is not such a number or its value
// leaves the signed 32-bit range.
//   ReadInteger(" -7") -> -7      ReadInteger("$A") -> 10     ReadInteger("0x1F") -> 31
//   ReadInteger("2.5") -> empty   ReadInteger("2147483648") -> empty
std::optional<int> ReadInteger(std::string_view text);

} // namespace wilks
