// The extended real's encoding: the x87 80-bit format (sign, 15-bit biased exponent,
// 64-bit significand with an explicit integer bit). Both arithmetic engines hold exactly
// these ten bytes, so a value is the same number whichever engine computed it.
#pragma once

#include <cstdint>
#include <string>

namespace wilks {

// The encoding as the coefficient table writes it: the 16-bit sign-and-exponent word,
// then the 64-bit significand.
struct ExtendedBits {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;
    friend constexpr bool operator==(ExtendedBits a, ExtendedBits b)
    {
        return a.signExponent == b.signExponent && a.significand == b.significand;
    }
    friend constexpr bool operator!=(ExtendedBits a, ExtendedBits b) { return !(a == b); }
};

namespace extended {
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7FFF;
constexpr int kBias = 16383;
constexpr std::uint16_t kInfiniteExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t(1) << 63;
// The x87's default NaN ("real indefinite"), the result of every invalid operation.
constexpr ExtendedBits kIndefinite = {0xFFFF, 0xC000000000000000u};

// The classes as the x87's own comparison instructions see an encoding.
constexpr bool IsInfinite(ExtendedBits x)
{
    return (x.signExponent & kExponentMask) == kInfiniteExponent && x.significand == kIntegerBit;
}
// A NaN, or an encoding the x87 refuses as an operand (the integer bit clear under a
// non-zero exponent: unnormals, pseudo-zeros, pseudo-infinities and pseudo-NaNs), which
// compares unordered and which every operation turns into the default NaN.
constexpr bool IsNaN(ExtendedBits x)
{
    const int biased = x.signExponent & kExponentMask;
    return (biased == kInfiniteExponent && x.significand != kIntegerBit) ||
           (biased != 0 && (x.significand & kIntegerBit) == 0);
}
// Either zero. A pseudo-denormal (exponent 0, integer bit set) is a number, not zero.
constexpr bool IsZero(ExtendedBits x) { return (x.signExponent & kExponentMask) == 0 && x.significand == 0; }
} // namespace extended

// Twenty upper-case hexadecimal digits: "C006D80C29E75A16CCCB" for -216.0475144.
std::string HexOf(ExtendedBits bits);

// The ten bytes as the x87 stores them: the little-endian significand, then the
// little-endian sign-and-exponent word.
void ToBytes(ExtendedBits bits, unsigned char bytes[10]);
ExtendedBits FromBytes(const unsigned char bytes[10]);

} // namespace wilks
