// 64 x 64 -> 128-bit multiplication and 128 / 64-bit division on two 64-bit halves.
//
// Compilers with a 128-bit integer (GCC and Clang on 64-bit targets, Clang on wasm32)
// get single instructions or short library calls; every other compiler gets the plain
// C++ below, which gives the same results.
#pragma once

#include <cstdint>

namespace wilks::wide {

#if defined(__SIZEOF_INT128__) && !defined(WILKS_PLAIN_WIDE_ARITHMETIC)
#define WILKS_HAS_INT128 1
__extension__ typedef unsigned __int128 Uint128;
#endif

struct Product {
    std::uint64_t high, low;
};

inline Product Multiply(std::uint64_t a, std::uint64_t b)
{
#ifdef WILKS_HAS_INT128
    const Uint128 p = static_cast<Uint128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    // Four 32 x 32-bit products; the middle sum cannot overflow 64 bits.
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh, highHigh = aHigh * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + lowHigh;
    return {highHigh + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xFFFFFFFFu)};
#endif
}

// (high x 2^64 + low) / divisor, for high < divisor (so the quotient fits 64 bits).
inline std::uint64_t Divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t& remainder)
{
#ifdef WILKS_HAS_INT128
    const Uint128 n = (static_cast<Uint128>(high) << 64) | low;
    const std::uint64_t q = static_cast<std::uint64_t>(n / divisor);
    remainder = static_cast<std::uint64_t>(n - static_cast<Uint128>(q) * divisor);
    return q;
#else
    // Schoolbook division, one quotient bit at a time; `carry` is the bit shifted out of
    // `high`, which makes the running remainder at least 2^64 and so above the divisor.
    std::uint64_t q = 0;
    for (int i = 0; i < 64; ++i) {
        const bool carry = (high >> 63) != 0;
        high = (high << 1) | (low >> 63);
        low <<= 1;
        q <<= 1;
        if (carry || high >= divisor) {
            high -= divisor;
            q |= 1;
        }
    }
    remainder = high;
    return q;
#endif
}

// The number of leading zero bits of a non-zero value.
inline int LeadingZeros(std::uint64_t x)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_clzll(x);
#else
    int n = 0;
    for (std::uint64_t bit = std::uint64_t(1) << 63; (x & bit) == 0; bit >>= 1)
        ++n;
    return n;
#endif
}

} // namespace wilks::wide
