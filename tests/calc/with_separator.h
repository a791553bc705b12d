// Rows are written with "." as the decimal separator; the tests run them again with other
// separators put in its place, so that a stray "." in the code cannot pass unnoticed.
#pragma once

#include <string>

namespace wilks::test {

inline std::string WithSeparator(std::string text, char separator)
{
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

} // namespace wilks::test
