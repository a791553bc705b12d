// The extended real: the x87 80-bit format (sign, 15-bit exponent, 64-bit significand
// with an explicit integer bit). Every value of the calculation is held in it, so the
// build refuses a platform whose long double is anything else.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#if !(defined(__x86_64__) || defined(__i386__))
#error "The calculation needs the x87 80-bit extended format as long double (x86 or x86-64)."
#endif

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::min_exponent == -16381 &&
                  std::numeric_limits<long double>::has_denorm == std::denorm_present,
              "long double must be the x87 80-bit extended format");

namespace wilks {

// The encoding as the coefficient table writes it: the 16-bit sign-and-exponent word,
// then the 64-bit significand.
struct ExtendedBits {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;
    friend bool operator==(ExtendedBits a, ExtendedBits b)
    {
        return a.signExponent == b.signExponent && a.significand == b.significand;
    }
};

ExtendedBits BitsOf(long double value);
long double FromBits(ExtendedBits bits);

// Twenty upper-case hexadecimal digits: "C006D80C29E75A16CCCB" for -216.0475144.
std::string HexOf(long double value);

} // namespace wilks
