#include "quoted.h"

#include "text_encodings.h"

#include <cstdio>

namespace batch {
namespace {

// The length of the well-formed UTF-8 character at the start of `s`, 0 when there is none.
std::size_t Utf8CharLength(std::string_view s)
{
    const int length = Utf8Length(s);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// Characters that show nothing, or nothing but a space: a byte-order mark in the middle
// of a file, a no-break space after "МУЖ".
bool Invisible(unsigned code)
{
    return (code >= 0x80 && code <= 0xA0) || code == 0xAD || (code >= 0x2000 && code <= 0x200F) ||
           (code >= 0x2028 && code <= 0x202F) || (code >= 0x205F && code <= 0x206F) || code == 0x3000 ||
           code == 0xFEFF;
}

// Appends `text` escaped to `out`, at most `maxCharacters` characters of it; returns how
// many bytes of `text` were taken.
std::size_t AppendEscaped(std::string& quoted, std::string_view text, std::size_t maxCharacters, bool escapeQuote)
{
    std::size_t characters = 0;
    std::size_t i = 0;
    for (; i < text.size() && characters < maxCharacters; ++characters) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (const std::size_t length = Utf8CharLength(text.substr(i)); length != 0) {
                unsigned code = c & (0x7F >> length);
                for (std::size_t k = 1; k < length; ++k)
                    code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
                if (Invisible(code)) {
                    char escaped[16];
                    std::snprintf(escaped, sizeof escaped, "\\u%04X", code);
                    quoted += escaped;
                } else {
                    quoted.append(text.substr(i, length));
                }
                i += length;
                continue;
            }
        }
        ++i;
        if ((c == '"' && escapeQuote) || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return i;
}

} // namespace

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    const std::size_t taken = AppendEscaped(quoted, text, 40, true);
    quoted += '"';
    if (taken < text.size())
        quoted += "...";
    return quoted;
}

std::string Escaped(std::string_view text)
{
    std::string escaped;
    AppendEscaped(escaped, text, text.size(), false);
    return escaped;
}

} // namespace batch
