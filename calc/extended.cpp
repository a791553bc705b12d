#include "extended.h"

namespace wilks {

std::string HexOf(ExtendedBits bits)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text(20, '0');
    for (int i = 0; i < 4; ++i)
        text[i] = digits[(bits.signExponent >> (12 - 4 * i)) & 0xF];
    for (int i = 0; i < 16; ++i)
        text[4 + i] = digits[(bits.significand >> (60 - 4 * i)) & 0xF];
    return text;
}

void ToBytes(ExtendedBits bits, unsigned char bytes[10])
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(bits.significand >> (8 * i));
    bytes[8] = static_cast<unsigned char>(bits.signExponent);
    bytes[9] = static_cast<unsigned char>(bits.signExponent >> 8);
}

ExtendedBits FromBytes(const unsigned char bytes[10])
{
    ExtendedBits bits;
    for (int i = 0; i < 8; ++i)
        bits.significand |= std::uint64_t(bytes[i]) << (8 * i);
    bits.signExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    return bits;
}

} // namespace wilks
