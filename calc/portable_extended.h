// The extended real computed in integers: the x87 80-bit format and its four operations,
// rounded exactly as the x87 rounds them with a 64-bit significand, to nearest with ties
// to even and every exception masked. Gradual underflow gives subnormals, overflow gives
// infinity, invalid operations give the x87's default NaN. Operands are read as the x87
// reads them: a pseudo-denormal as its value, an unnormal, pseudo-zero, pseudo-infinity or
// pseudo-NaN as an invalid operand. No floating-point type is used, so a result is the
// same ten bytes on every processor and compiler.
#pragma once

#include "extended.h"

#include <cstdint>

namespace wilks {

// The exceptions an operation raised, with the bits of the x87 status word.
namespace arithmetic_flags {
constexpr unsigned kInvalid = 0x01;
constexpr unsigned kDivideByZero = 0x04;
constexpr unsigned kOverflow = 0x08;
constexpr unsigned kUnderflow = 0x10; // inexact and tiny, tininess decided after rounding to 64 bits
constexpr unsigned kInexact = 0x20;
// Not an x87 flag: the exact result lay exactly halfway between two neighbours (the tests
// count how often their operands reach that case).
constexpr unsigned kTie = 0x100;
} // namespace arithmetic_flags

class PortableExtended {
public:
    constexpr PortableExtended() = default; // +0

    static constexpr PortableExtended FromBits(ExtendedBits bits) { return PortableExtended(bits); }
    constexpr ExtendedBits Bits() const { return bits_; }

    // Exact: every 64-bit integer fits the 64-bit significand.
    static PortableExtended FromInteger(std::int64_t value);
    static PortableExtended FromUnsigned(std::uint64_t value);

    // One correctly rounded operation; `flags` gains the exceptions it raised.
    static PortableExtended Add(PortableExtended a, PortableExtended b, unsigned& flags);
    static PortableExtended Subtract(PortableExtended a, PortableExtended b, unsigned& flags);
    static PortableExtended Multiply(PortableExtended a, PortableExtended b, unsigned& flags);
    static PortableExtended Divide(PortableExtended a, PortableExtended b, unsigned& flags);

    friend PortableExtended operator+(PortableExtended a, PortableExtended b);
    friend PortableExtended operator-(PortableExtended a, PortableExtended b);
    friend PortableExtended operator*(PortableExtended a, PortableExtended b);
    friend PortableExtended operator/(PortableExtended a, PortableExtended b);
    friend constexpr PortableExtended operator-(PortableExtended a)
    {
        return PortableExtended({static_cast<std::uint16_t>(a.bits_.signExponent ^ extended::kSignBit),
                                 a.bits_.significand});
    }

    // IEEE comparison of the values: -0 equals +0, a pseudo-denormal equals the normal
    // value it stands for, a NaN (IsNaN) is unordered (every comparison but != is false).
    friend bool operator==(PortableExtended a, PortableExtended b) { return Compare(a, b) == 0; }
    friend bool operator!=(PortableExtended a, PortableExtended b) { return Compare(a, b) != 0; }
    friend bool operator<(PortableExtended a, PortableExtended b) { return Compare(a, b) == -1; }
    friend bool operator>(PortableExtended a, PortableExtended b) { return Compare(a, b) == 1; }
    friend bool operator<=(PortableExtended a, PortableExtended b)
    {
        const int c = Compare(a, b);
        return c == -1 || c == 0;
    }
    friend bool operator>=(PortableExtended a, PortableExtended b)
    {
        const int c = Compare(a, b);
        return c == 0 || c == 1;
    }

    constexpr bool SignBit() const { return (bits_.signExponent & extended::kSignBit) != 0; }
    // The classes as the x87 sees them (see extended.h): an unnormal is a NaN here too.
    constexpr bool IsInfinite() const { return extended::IsInfinite(bits_); }
    constexpr bool IsNaN() const { return extended::IsNaN(bits_); }
    constexpr bool IsZero() const { return extended::IsZero(bits_); }

private:
    constexpr explicit PortableExtended(ExtendedBits bits) : bits_(bits) {}
    // -1, 0, 1 for less, equal, greater; 2 when unordered.
    static int Compare(PortableExtended a, PortableExtended b);

    ExtendedBits bits_;
};

namespace detail {

// value = (high + low / 2^64) x 2^exponent with the top bit of `high` set, where the lowest
// bit of `low` stands for any non-zero bits below it: rounded once to the extended format,
// subnormal or infinite as the magnitude requires.
ExtendedBits RoundToExtended(bool negative, int exponent, std::uint64_t high, std::uint64_t low, unsigned& flags);

} // namespace detail

} // namespace wilks
