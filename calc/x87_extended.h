// The extended real on the x87 itself: long double where it is the 80-bit format
// (x86 and x86-64 with GCC or Clang, MinGW included). Every operation is one x87
// instruction; the program runs it with a 64-bit significand, to nearest, every
// exception masked, where it rounds exactly as PortableExtended does.
#pragma once

#include "extended.h"

#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && \
    defined(__LDBL_MAX_EXP__) && __LDBL_MAX_EXP__ == 16384
#define WILKS_HAS_X87 1

namespace wilks {

class X87Extended {
public:
    constexpr X87Extended() = default; // +0
    constexpr explicit X87Extended(long double value) : value_(value) {}

    static constexpr X87Extended FromBits(ExtendedBits bits)
    {
        return X87Extended(__builtin_bit_cast(long double, Layout{bits.significand, bits.signExponent, {}}));
    }
    ExtendedBits Bits() const
    {
        // The ten bytes are the little-endian significand and sign-and-exponent word; the
        // rest of sizeof(long double) is padding.
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &value_, sizeof value_);
        ExtendedBits bits;
        std::memcpy(&bits.significand, bytes, 8);
        std::memcpy(&bits.signExponent, bytes + 8, 2);
        return bits;
    }

    static X87Extended FromInteger(std::int64_t value) { return X87Extended(static_cast<long double>(value)); }
    static X87Extended FromUnsigned(std::uint64_t value) { return X87Extended(static_cast<long double>(value)); }

    friend X87Extended operator+(X87Extended a, X87Extended b) { return X87Extended(a.value_ + b.value_); }
    friend X87Extended operator-(X87Extended a, X87Extended b) { return X87Extended(a.value_ - b.value_); }
    friend X87Extended operator*(X87Extended a, X87Extended b) { return X87Extended(a.value_ * b.value_); }
    friend X87Extended operator/(X87Extended a, X87Extended b) { return X87Extended(a.value_ / b.value_); }
    friend constexpr X87Extended operator-(X87Extended a) { return X87Extended(-a.value_); }

    friend bool operator==(X87Extended a, X87Extended b) { return a.value_ == b.value_; }
    friend bool operator!=(X87Extended a, X87Extended b) { return a.value_ != b.value_; }
    friend bool operator<(X87Extended a, X87Extended b) { return a.value_ < b.value_; }
    friend bool operator>(X87Extended a, X87Extended b) { return a.value_ > b.value_; }
    friend bool operator<=(X87Extended a, X87Extended b) { return a.value_ <= b.value_; }
    friend bool operator>=(X87Extended a, X87Extended b) { return a.value_ >= b.value_; }

    // From the encoding, as the x87's comparisons classify it (an unnormal is a NaN), but
    // without an instruction that could raise a flag or trap under the caller's control word.
    bool SignBit() const { return (Bits().signExponent & extended::kSignBit) != 0; }
    bool IsInfinite() const { return extended::IsInfinite(Bits()); }
    bool IsNaN() const { return extended::IsNaN(Bits()); }
    bool IsZero() const { return extended::IsZero(Bits()); }

    // The hardware value, for the x87 parts of the reader and for tests.
    constexpr long double Value() const { return value_; }
    long double& Value() { return value_; }

private:
    struct Layout {
        std::uint64_t significand;
        std::uint16_t signExponent;
        std::uint16_t padding[(sizeof(long double) - 10) / 2];
    };
    long double value_ = 0;
};

} // namespace wilks

#endif
