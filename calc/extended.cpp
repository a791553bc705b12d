#include "extended.h"

#include <cstring>

namespace wilks {

// On x86 the ten bytes of an extended value are the little-endian significand
// followed by the sign-and-exponent word; the rest of sizeof(long double) is padding.
ExtendedBits BitsOf(long double value)
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    ExtendedBits bits;
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.signExponent, bytes + 8, 2);
    return bits;
}

long double FromBits(ExtendedBits bits)
{
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    std::memcpy(bytes + 8, &bits.signExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::string HexOf(long double value)
{
    static const char digits[] = "0123456789ABCDEF";
    const ExtendedBits bits = BitsOf(value);
    std::string text(20, '0');
    for (int i = 0; i < 4; ++i)
        text[i] = digits[(bits.signExponent >> (12 - 4 * i)) & 0xF];
    for (int i = 0; i < 16; ++i)
        text[4 + i] = digits[(bits.significand >> (60 - 4 * i)) & 0xF];
    return text;
}

} // namespace wilks
