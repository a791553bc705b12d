#include "text_encodings.h"

#include <cstring>

namespace batch {

namespace {

// 0x80 to 0xBF; 0xC0 to 0xFF are А to я, U+0410 to U+044F, in order.
constexpr unsigned short kWindows1251Upper[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

// The byte of `code` in Windows-1251, or '?' when it has none.
char Windows1251Byte(unsigned code)
{
    if (code < 0x80)
        return static_cast<char>(code);
    if (code >= 0x0410 && code <= 0x044F)
        return static_cast<char>(0xC0 + (code - 0x0410));
    for (unsigned i = 0; i < 64; ++i)
        if (kWindows1251Upper[i] == code)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

int Utf8Length(std::string_view s)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    int length;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= s.size())
            return -1;
        const unsigned char c = byte(static_cast<std::size_t>(i));
        if (i == 1 ? c < low || c > high : c < 0x80 || c > 0xBF)
            return 0;
    }
    return length;
}

namespace {

bool IsLineEndUnit(unsigned char low, unsigned char high) { return high == 0 && (low == '\n' || low == '\r'); }

// Whether the units of `bytes` before `end` have their NULs mostly in the places of the
// high bytes (odd for little-endian, even for big-endian).
bool NulsInHighBytes(std::string_view bytes, std::size_t end, bool littleEndian)
{
    std::size_t high = 0, low = 0;
    for (std::size_t i = 0; i < end; ++i)
        if (bytes[i] == '\0')
            ++((i % 2 == 1) == littleEndian ? high : low);
    return high > 0 && high > low;
}

} // namespace

char* AppendUtf8(char* out, unsigned code)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

unsigned Windows1251Character(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kWindows1251Upper[byte - 0x80];
}

void AppendAsWindows1251(std::string& out, std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) { // the run of ASCII at once
            std::size_t end = i + 1;
            while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80)
                ++end;
            out.append(utf8.substr(i, end - i));
            i = end;
            continue;
        }
        const int length = Utf8Length(utf8.substr(i));
        if (length <= 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        unsigned code = c & (0x7Fu >> length);
        for (int k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(Windows1251Byte(code));
        i += static_cast<std::size_t>(length);
    }
}

bool IsUtf8(std::string_view bytes, bool cutAtEnd)
{
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = Utf8Length(bytes.substr(i));
        if (length < 0)
            return cutAtEnd;
        if (length == 0)
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

bool LooksLikeWindows1251(std::string_view line)
{
    std::size_t high = 0, cyrillic = 0;
    for (const char byte : line) {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (c < 0x80)
            continue;
        if (c == 0x98) // the one byte that is no character
            return false;
        ++high;
        cyrillic += c >= 0xC0 || c == 0xA8 || c == 0xB8; // А to я, Ё, ё
    }
    return cyrillic > 0 && 2 * cyrillic >= high;
}

Utf16Guess GuessUtf16(std::string_view bytes, bool complete)
{
    if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr)
        return Utf16Guess::NotUtf16;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t little = bytes.size(), big = bytes.size(); // where each one's first line ends
    for (std::size_t i = 0; i + 1 < bytes.size() && (little == bytes.size() || big == bytes.size()); i += 2) {
        if (little == bytes.size() && IsLineEndUnit(b(i), b(i + 1)))
            little = i;
        if (big == bytes.size() && IsLineEndUnit(b(i + 1), b(i)))
            big = i;
    }
    const bool littleFirst = little <= big;
    for (const bool littleEndian : {littleFirst, !littleFirst}) {
        const std::size_t end = littleEndian ? little : big;
        if (end < bytes.size() && NulsInHighBytes(bytes, end, littleEndian))
            return littleEndian ? Utf16Guess::LittleEndian : Utf16Guess::BigEndian;
    }
    if (little < bytes.size() || big < bytes.size())
        return Utf16Guess::NotUtf16;
    if (!complete) // no line end yet, or only a line end's first byte
        return Utf16Guess::Undecided;
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++(i % 2 == 0 ? even : odd);
    const std::size_t units = bytes.size() / 2;
    if (bytes.size() % 2 != 0 || (even > 0) == (odd > 0) || 4 * (even + odd) < units)
        return Utf16Guess::NotUtf16;
    return odd > 0 ? Utf16Guess::LittleEndian : Utf16Guess::BigEndian;
}

} // namespace batch
