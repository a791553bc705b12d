#include "portable_extended.h"

#include "wide_arithmetic.h"

namespace wilks {

using namespace arithmetic_flags;
using namespace extended;

namespace {

enum class Kind { Zero, Finite, Infinite, NaN };

// A value taken apart: magnitude = significand x 2^exponent, the significand's top bit set
// for every finite non-zero value (subnormals are normalised here).
struct Unpacked {
    Kind kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// The exponent of the significand's lowest bit for the biased exponent 1 (and 0).
constexpr int kLowestExponent = 1 - kBias - 63;

Unpacked Unpack(ExtendedBits bits)
{
    Unpacked u{Kind::Finite, (bits.signExponent & kSignBit) != 0, 0, bits.significand};
    const int biased = bits.signExponent & kExponentMask;
    if (biased == kInfiniteExponent) {
        u.kind = bits.significand == kIntegerBit ? Kind::Infinite : Kind::NaN;
    } else if (biased == 0) {
        if (bits.significand == 0) {
            u.kind = Kind::Zero;
        } else { // subnormal (or the x87's pseudo-denormal, which it reads the same way)
            const int shift = wide::LeadingZeros(bits.significand);
            u.significand <<= shift;
            u.exponent = kLowestExponent - shift;
        }
    } else if ((bits.significand & kIntegerBit) == 0) {
        u.kind = Kind::NaN; // an unnormal: the x87 refuses it as an invalid operand
        u.significand = 0;
    } else {
        u.exponent = biased - kBias - 63;
    }
    return u;
}

constexpr ExtendedBits Zero(bool negative) { return {static_cast<std::uint16_t>(negative ? kSignBit : 0), 0}; }

constexpr ExtendedBits Infinity(bool negative)
{
    return {static_cast<std::uint16_t>((negative ? kSignBit : 0) | kInfiniteExponent), kIntegerBit};
}

// The x87's rule for NaN operands: a signalling NaN is made quiet (and raises invalid);
// of two NaNs the one with the larger significand wins, of a quiet and a signalling one
// the quiet one. An unnormal operand gives the default NaN.
ExtendedBits PropagateNaN(ExtendedBits a, ExtendedBits b, unsigned& flags)
{
    constexpr std::uint64_t kQuietBit = std::uint64_t(1) << 62;
    auto isNaN = [](ExtendedBits x) {
        const Unpacked u = Unpack(x);
        return u.kind == Kind::NaN;
    };
    auto isUnnormal = [](ExtendedBits x) {
        const int biased = x.signExponent & kExponentMask;
        return biased != 0 && (x.significand & kIntegerBit) == 0; // pseudo-infinities and pseudo-NaNs too
    };
    auto isSignalling = [&](ExtendedBits x) { return isNaN(x) && !isUnnormal(x) && (x.significand & kQuietBit) == 0; };
    if (isUnnormal(a) || isUnnormal(b) || isSignalling(a) || isSignalling(b))
        flags |= kInvalid;
    if (isUnnormal(a) || isUnnormal(b))
        return kIndefinite;
    auto quiet = [&](ExtendedBits x) { return ExtendedBits{x.signExponent, x.significand | kQuietBit}; };
    const bool aNaN = isNaN(a), bNaN = isNaN(b);
    if (aNaN && bNaN) {
        if (isSignalling(a) != isSignalling(b))
            return isSignalling(a) ? b : a;
        const std::uint64_t sa = a.significand | kQuietBit, sb = b.significand | kQuietBit;
        if (sa != sb)
            return quiet(sa > sb ? a : b);
        return quiet(a.signExponent < b.signExponent ? a : b); // equal: the positive one
    }
    return quiet(aNaN ? a : b);
}

// A number as an operation writes it: the x87 normalises a pseudo-denormal to the exponent 1
// (0 + it gives the normal value, not the same bits).
ExtendedBits Canonical(ExtendedBits x)
{
    if ((x.signExponent & kExponentMask) == 0 && (x.significand & kIntegerBit) != 0)
        x.signExponent |= 1;
    return x;
}

// Shifts the 128-bit (high, low) right by `n`, keeping any bit shifted out as the lowest bit.
void ShiftRightSticky(std::uint64_t& high, std::uint64_t& low, int n)
{
    if (n <= 0)
        return;
    if (n >= 128) {
        low = (high | low) != 0;
        high = 0;
    } else if (n >= 64) {
        const bool lost = low != 0 || (n > 64 && (high << (128 - n)) != 0);
        low = (n == 64 ? high : high >> (n - 64)) | lost;
        high = 0;
    } else {
        const bool lost = (low << (64 - n)) != 0;
        low = (high << (64 - n)) | (low >> n) | lost;
        high >>= n;
    }
}

ExtendedBits AddMagnitudes(bool negativeResult, Unpacked a, Unpacked b, bool subtract, unsigned& flags)
{
    // |a| >= |b| here, both finite and non-zero.
    std::uint64_t high = a.significand, low = 0;
    std::uint64_t bHigh = b.significand, bLow = 0;
    ShiftRightSticky(bHigh, bLow, a.exponent - b.exponent);
    int exponent = a.exponent - 64;
    if (!subtract) {
        low += bLow;
        const std::uint64_t carryIn = low < bLow;
        const std::uint64_t sum = high + bHigh + carryIn;
        const bool carryOut = sum < high || (carryIn && sum == high);
        high = sum;
        if (carryOut) {
            ShiftRightSticky(high, low, 1);
            high |= kIntegerBit;
            ++exponent;
        }
    } else {
        const std::uint64_t borrow = low < bLow;
        low -= bLow;
        high = high - bHigh - borrow;
        if (high == 0 && low == 0)
            return Zero(false); // exact cancellation is +0 when rounding to nearest
        if (high == 0) {
            high = low;
            low = 0;
            exponent -= 64;
        }
        const int shift = wide::LeadingZeros(high);
        if (shift > 0) {
            high = (high << shift) | (low >> (64 - shift));
            low <<= shift;
            exponent -= shift;
        }
    }
    return detail::RoundToExtended(negativeResult, exponent + 64, high, low, flags);
}

ExtendedBits Sum(ExtendedBits x, ExtendedBits y, unsigned& flags)
{
    const Unpacked a = Unpack(x), b = Unpack(y);
    if (a.kind == Kind::NaN || b.kind == Kind::NaN)
        return PropagateNaN(x, y, flags);
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        if (a.kind == Kind::Infinite && b.kind == Kind::Infinite && a.negative != b.negative) {
            flags |= kInvalid;
            return kIndefinite;
        }
        return a.kind == Kind::Infinite ? x : y;
    }
    if (a.kind == Kind::Zero && b.kind == Kind::Zero)
        return Zero(a.negative && b.negative);
    if (a.kind == Kind::Zero)
        return Canonical(y);
    if (b.kind == Kind::Zero)
        return Canonical(x);
    const bool aLarger = a.exponent != b.exponent ? a.exponent > b.exponent : a.significand >= b.significand;
    const Unpacked& larger = aLarger ? a : b;
    const Unpacked& smaller = aLarger ? b : a;
    return AddMagnitudes(larger.negative, larger, smaller, a.negative != b.negative, flags);
}

} // namespace

namespace detail {

ExtendedBits RoundToExtended(bool negative, int exponent, std::uint64_t high, std::uint64_t low, unsigned& flags)
{
    constexpr std::uint64_t kHalf = std::uint64_t(1) << 63;
    int biased = exponent + 63 + kBias;
    // Tiny as the x87 decides it, after rounding: below the smallest normal value once
    // rounded to 64 bits with an unbounded exponent. Of the values below it only those that
    // round up from all ones to 2^64 are not tiny (1 + 2^-63 times the largest subnormal
    // raises no underflow), while a value rounded up to the smallest normal on the
    // subnormal grid may still be tiny (and raise it).
    const bool tiny = biased < 0 || (biased == 0 && !(high == ~std::uint64_t(0) && low >= kHalf));
    if (biased <= 0) { // gradual underflow: the significand moves right to the exponent 1
        ShiftRightSticky(high, low, 1 - biased);
        biased = 0;
    }
    if (low != 0) {
        flags |= kInexact | (tiny ? kUnderflow : 0) | (low == kHalf ? kTie : 0);
        if (low > kHalf || (low == kHalf && (high & 1) != 0)) {
            ++high;
            if (high == 0) { // all ones rounded up: the next power of two
                high = kIntegerBit;
                ++biased;
            } else if (biased == 0 && high == kIntegerBit) {
                biased = 1; // the largest subnormal rounded up to the smallest normal
            }
        }
    }
    if (biased >= kInfiniteExponent) {
        flags |= kOverflow | kInexact;
        return Infinity(negative);
    }
    return {static_cast<std::uint16_t>((negative ? kSignBit : 0) | biased), high};
}

} // namespace detail

PortableExtended PortableExtended::FromUnsigned(std::uint64_t value)
{
    if (value == 0)
        return PortableExtended();
    const int shift = wide::LeadingZeros(value);
    return PortableExtended({static_cast<std::uint16_t>(kBias + 63 - shift), value << shift});
}

PortableExtended PortableExtended::FromInteger(std::int64_t value)
{
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const PortableExtended x = FromUnsigned(magnitude);
    return value < 0 ? -x : x;
}

PortableExtended PortableExtended::Add(PortableExtended a, PortableExtended b, unsigned& flags)
{
    return PortableExtended(Sum(a.bits_, b.bits_, flags));
}

PortableExtended PortableExtended::Subtract(PortableExtended a, PortableExtended b, unsigned& flags)
{
    // The x87 keeps a NaN's sign through a subtraction: negate only a number.
    const PortableExtended negated = b.IsNaN() ? b : -b;
    return PortableExtended(Sum(a.bits_, negated.bits_, flags));
}

PortableExtended PortableExtended::Multiply(PortableExtended x, PortableExtended y, unsigned& flags)
{
    const Unpacked a = Unpack(x.bits_), b = Unpack(y.bits_);
    const bool negative = a.negative != b.negative;
    if (a.kind == Kind::NaN || b.kind == Kind::NaN)
        return PortableExtended(PropagateNaN(x.bits_, y.bits_, flags));
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        if (a.kind == Kind::Zero || b.kind == Kind::Zero) {
            flags |= kInvalid;
            return PortableExtended(kIndefinite);
        }
        return PortableExtended(Infinity(negative));
    }
    if (a.kind == Kind::Zero || b.kind == Kind::Zero)
        return PortableExtended(Zero(negative));
    wide::Product p = wide::Multiply(a.significand, b.significand); // in [2^126, 2^128)
    int exponent = a.exponent + b.exponent + 64;
    if ((p.high & kIntegerBit) == 0) {
        p.high = (p.high << 1) | (p.low >> 63);
        p.low <<= 1;
        --exponent;
    }
    return PortableExtended(detail::RoundToExtended(negative, exponent, p.high, p.low, flags));
}

PortableExtended PortableExtended::Divide(PortableExtended x, PortableExtended y, unsigned& flags)
{
    const Unpacked a = Unpack(x.bits_), b = Unpack(y.bits_);
    const bool negative = a.negative != b.negative;
    if (a.kind == Kind::NaN || b.kind == Kind::NaN)
        return PortableExtended(PropagateNaN(x.bits_, y.bits_, flags));
    if ((a.kind == Kind::Infinite && b.kind == Kind::Infinite) || (a.kind == Kind::Zero && b.kind == Kind::Zero)) {
        flags |= kInvalid;
        return PortableExtended(kIndefinite);
    }
    if (a.kind == Kind::Infinite)
        return PortableExtended(Infinity(negative));
    if (b.kind == Kind::Infinite || a.kind == Kind::Zero)
        return PortableExtended(Zero(negative));
    if (b.kind == Kind::Zero) {
        flags |= kDivideByZero;
        return PortableExtended(Infinity(negative));
    }
    // Both significands in [2^63, 2^64): the quotient a x 2^64 / b lies in (2^63, 2^65).
    std::uint64_t high, low, remainder;
    int exponent;
    if (a.significand >= b.significand) {
        const std::uint64_t q = wide::Divide(a.significand - b.significand, 0, b.significand, remainder);
        high = kIntegerBit | (q >> 1); // the quotient 2^64 + q, halved
        low = (q << 63) | (remainder != 0);
        exponent = a.exponent - b.exponent - 63;
    } else {
        high = wide::Divide(a.significand, 0, b.significand, remainder);
        std::uint64_t rest;
        low = wide::Divide(remainder, 0, b.significand, rest); // 64 more quotient bits
        low |= rest != 0;
        exponent = a.exponent - b.exponent - 64;
    }
    return PortableExtended(detail::RoundToExtended(negative, exponent, high, low, flags));
}

PortableExtended operator+(PortableExtended a, PortableExtended b)
{
    unsigned flags = 0;
    return PortableExtended::Add(a, b, flags);
}

PortableExtended operator-(PortableExtended a, PortableExtended b)
{
    unsigned flags = 0;
    return PortableExtended::Subtract(a, b, flags);
}

PortableExtended operator*(PortableExtended a, PortableExtended b)
{
    unsigned flags = 0;
    return PortableExtended::Multiply(a, b, flags);
}

PortableExtended operator/(PortableExtended a, PortableExtended b)
{
    unsigned flags = 0;
    return PortableExtended::Divide(a, b, flags);
}

int PortableExtended::Compare(PortableExtended x, PortableExtended y)
{
    const Unpacked a = Unpack(x.bits_), b = Unpack(y.bits_);
    if (a.kind == Kind::NaN || b.kind == Kind::NaN)
        return 2;
    if (a.kind == Kind::Zero && b.kind == Kind::Zero)
        return 0;
    const bool aNegative = a.negative && a.kind != Kind::Zero;
    const bool bNegative = b.negative && b.kind != Kind::Zero;
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    // Same sign: the magnitudes, from the unpacked values (a pseudo-denormal is read as the
    // normal value it stands for): zero, then the finite ones by exponent and significand,
    // then infinity.
    auto rank = [](const Unpacked& u) { return u.kind == Kind::Zero ? 0 : u.kind == Kind::Finite ? 1 : 2; };
    int order = rank(a) < rank(b) ? -1 : rank(a) > rank(b) ? 1 : 0;
    if (order == 0 && a.kind == Kind::Finite) {
        if (a.exponent != b.exponent)
            order = a.exponent < b.exponent ? -1 : 1;
        else if (a.significand != b.significand)
            order = a.significand < b.significand ? -1 : 1;
    }
    return aNegative ? -order : order;
}

} // namespace wilks
