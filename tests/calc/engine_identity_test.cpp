// PortableExtended against the x87 itself: the same operands through both engines, all
// 80 bits of every result and the exception flags compared. The operands are drawn so that
// the hard cases are frequent: random bits over the whole range, significands of long runs
// of ones and zeros (ties and near-ties), results near overflow and in the subnormal range,
// products just below the smallest normal value (where the underflow flag is decided),
// cancellation, division by tiny and huge values, zeros, infinities and NaNs, and the
// encodings no operation produces: pseudo-denormals, unnormals, pseudo-zeros,
// pseudo-infinities and pseudo-NaNs.
//
// WILKS_IDENTITY_OPERATIONS sets the number of operations per arithmetic operation
// (10 million by default); WILKS_IDENTITY_SEED the first seed.
#include "fpu.h"
#include "portable_extended.h"
#include "wide_arithmetic.h"
#include "x87_extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#ifndef WILKS_IDENTITY_DEFAULT_OPERATIONS
#define WILKS_IDENTITY_DEFAULT_OPERATIONS 10'000'000
#endif

namespace wilks {
namespace {

using namespace arithmetic_flags;

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t otherwise)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : otherwise;
}

class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Bits() { return random_(); }
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

    // Uniform bits, or long runs of equal bits: sums and products of those land exactly
    // on or next to a rounding tie.
    std::uint64_t Significand()
    {
        std::uint64_t s;
        switch (Below(4)) {
        case 0:
        case 1:
            s = random_();
            break;
        case 2: { // a run of ones or zeros between two random bit positions, over random bits
            const int from = Below(64), to = Below(64);
            const std::uint64_t run = (to > from ? (~std::uint64_t(0) >> (63 - to + from)) << from : 0);
            s = Below(2) ? (random_() | run) : (random_() & ~run);
            break;
        }
        default: // few significant bits: exact results and exact ties
            s = random_() << Below(64);
            s &= ~std::uint64_t(0) << Below(64);
            break;
        }
        return s | extended::kIntegerBit;
    }

    // A finite value with the biased exponent `biased` (0 and below: subnormal or zero).
    ExtendedBits Finite(int biased, bool negative)
    {
        ExtendedBits b;
        std::uint64_t s = Significand();
        if (biased <= 0) {
            const int shift = 1 - biased;
            s = shift >= 64 ? (Below(8) == 0 ? 0 : random_() >> (1 + Below(63))) : s >> shift;
            biased = 0;
        } else if (biased >= extended::kInfiniteExponent) {
            biased = extended::kInfiniteExponent - 1;
        }
        b.significand = s;
        b.signExponent = static_cast<std::uint16_t>(biased | (negative ? extended::kSignBit : 0));
        return b;
    }

    // Now and then a zero, an infinity, a NaN or an encoding no operation produces instead.
    ExtendedBits Special(ExtendedBits otherwise)
    {
        const std::uint16_t sign = Below(2) ? extended::kSignBit : 0;
        switch (Below(64)) {
        case 0:
            return {sign, 0};
        case 1:
            return {static_cast<std::uint16_t>(sign | 0x7FFF), extended::kIntegerBit};
        case 2: // quiet or signalling NaN
            return {static_cast<std::uint16_t>(sign | 0x7FFF), extended::kIntegerBit | (random_() >> 1) | 1};
        case 3:
        case 4:
            return Unusual(sign);
        default:
            return otherwise;
        }
    }

    // The encodings with the integer bit at odds with the exponent. The x87 reads a
    // pseudo-denormal (exponent 0, integer bit set) as the value it writes; the others
    // (integer bit clear under a non-zero exponent) are invalid operands.
    ExtendedBits Unusual(std::uint16_t sign)
    {
        const std::uint64_t fraction = random_() >> (1 + Below(63));
        switch (Below(5)) {
        case 0: // pseudo-denormal
            return {sign, extended::kIntegerBit | (Below(4) == 0 ? 0 : fraction)};
        case 1: // unnormal
            return {static_cast<std::uint16_t>(sign | (1 + Below(0x7FFE))), fraction | 1};
        case 2: // pseudo-zero
            return {static_cast<std::uint16_t>(sign | (1 + Below(0x7FFE))), 0};
        case 3: // pseudo-infinity
            return {static_cast<std::uint16_t>(sign | 0x7FFF), 0};
        default: // pseudo-NaN, quiet bit set or clear
            return {static_cast<std::uint16_t>(sign | 0x7FFF), fraction | 1};
        }
    }

    int AnyExponent() { return Below(0x7FFF + 80) - 70; }
    bool Sign() { return Below(2) != 0; }

private:
    std::mt19937_64 random_;
};

// The integer bit at odds with the exponent: set under the exponent 0, clear under any other.
bool IsUnusual(ExtendedBits x)
{
    return ((x.signExponent & 0x7FFF) == 0) == ((x.significand & extended::kIntegerBit) != 0);
}

enum class Operation { Add, Subtract, Multiply, Divide };

const char* NameOf(Operation op)
{
    switch (op) {
    case Operation::Add:
        return "+";
    case Operation::Subtract:
        return "-";
    case Operation::Multiply:
        return "*";
    case Operation::Divide:
        return "/";
    }
    return "?";
}

// A positive normal value n x 2^unit for 0 < n < 2^64.
ExtendedBits Scaled(std::uint64_t n, int unit)
{
    if (n == 0)
        return {0, 0};
    int shift = 0;
    while ((n << shift >> 63) == 0)
        ++shift;
    return {static_cast<std::uint16_t>(unit - shift + extended::kBias + 63), n << shift};
}

ExtendedBits WithSign(ExtendedBits x, bool negative)
{
    x.signExponent = static_cast<std::uint16_t>((x.signExponent & 0x7FFF) | (negative ? extended::kSignBit : 0));
    return x;
}

// Operands whose exact result lies exactly halfway between two neighbours.
void DrawTie(OperandSource& source, Operation op, ExtendedBits& a, ExtendedBits& b)
{
    const std::uint64_t odd = source.Bits() | 1;
    switch (op) {
    case Operation::Add:
    case Operation::Subtract: { // b's lowest bit is half of a's last place, b's bits above it anything
        a = source.Finite(1 + source.Below(0x7FFD), false);
        const int unit = (a.signExponent & 0x7FFF) - extended::kBias - 63;
        const int bits = 1 + source.Below(63);
        b = Scaled((odd >> (64 - bits)) | 1, unit - 1);
        if ((b.signExponent & 0x7FFF) == 0 || (b.signExponent & 0x7FFF) >= 0x7FFF)
            b = {0, 1};
        break;
    }
    case Operation::Multiply: { // odd x odd with 65 bits in all: the last bit is the tie
        const int bits = 2 + source.Below(63);
        const std::uint64_t x = (odd >> (64 - bits)) | (std::uint64_t(1) << (bits - 1));
        const std::uint64_t y = ((source.Bits() | 1) >> (bits - 1)) | (std::uint64_t(1) << (65 - bits));
        const int ua = source.Below(32000) - 16000 - extended::kBias;
        a = Scaled(x, ua);
        b = Scaled(y, source.Below(2) ? source.Below(64) - ua - 64 - 16445 : source.Below(20000) - 10000 - ua);
        break;
    }
    case Operation::Divide: { // only a subnormal quotient can tie: q x b / b = q x 2^-16446, q odd
        const int qBits = 2 + source.Below(48);
        const std::uint64_t q = (odd >> (64 - qBits)) | 1;
        const std::uint64_t d = (source.Bits() >> (64 - (63 - qBits))) | 1;
        const int ub = source.Below(16000) + 64;
        a = Scaled(q * d, ub - 16446);
        b = Scaled(d, ub);
        break;
    }
    }
    a = WithSign(a, source.Sign());
    b = WithSign(b, source.Sign());
}

// A product whose exact value lies just below the smallest normal value 2^-16382, within
// two units of the 64-bit significand's last place at that exponent: its rounding to the
// subnormal grid and its rounding to 64 bits may land on different sides of 2^-16382,
// and the x87 decides tininess, and so the underflow flag, on the second. Half of them
// from a subnormal operand.
void DrawProductBelowTheSmallestNormal(OperandSource& source, ExtendedBits& a, ExtendedBits& b)
{
    std::uint64_t x;
    int unit; // a = x x 2^unit
    if (source.Below(2)) {
        x = source.Significand();
        unit = -16445 + source.Below(16445 - 64 + 1);
        a = Scaled(x, unit);
    } else {
        const std::uint64_t subnormal = (source.Bits() >> (1 + source.Below(16))) | 1;
        a = {0, subnormal};
        int shift = 0;
        while ((subnormal << shift >> 63) == 0)
            ++shift;
        x = subnormal << shift;
        unit = -16445 - shift;
    }
    // y = ceil((2^127 - d) / x) for 0 < d <= 2^63, so x y lies in [2^127 - 2^63, 2^127 + x).
    const std::uint64_t d = (source.Bits() >> 1) + 1;
    std::uint64_t remainder;
    std::uint64_t y = wide::Divide((std::uint64_t(1) << 63) - 1, 0 - d, x, remainder);
    if (remainder != 0 && y != ~std::uint64_t(0))
        ++y;
    b = Scaled(y, -16382 - 127 - unit); // x y x 2^(unit + that) = x y x 2^-16509, near 2^-16382
    a = WithSign(a, source.Sign());
    b = WithSign(b, source.Sign());
    if (source.Below(2))
        std::swap(a, b);
}

// Exponents of the two operands, chosen for the operation so that every kind of result
// is common: anywhere, near overflow, subnormal, cancelling, halfway.
void DrawPair(OperandSource& source, Operation op, ExtendedBits& a, ExtendedBits& b)
{
    const int bias = extended::kBias;
    const int mode = source.Below(5);
    if (mode == 4) {
        DrawTie(source, op, a, b);
        return;
    }
    if (mode == 3 && op == Operation::Multiply && source.Below(2)) {
        DrawProductBelowTheSmallestNormal(source, a, b);
        return;
    }
    int ea = source.AnyExponent(), eb = source.AnyExponent();
    const bool additive = op == Operation::Add || op == Operation::Subtract;
    if (mode == 1) { // close exponents: carries, cancellation, ties
        eb = ea + source.Below(141) - 70;
    } else if (mode == 2 || mode == 3) { // the result's exponent near one end of the range
        const int target = mode == 2 ? 0x7FFE + source.Below(5) - 2 : source.Below(140) - 70;
        if (additive)
            ea = target, eb = target - source.Below(70);
        else if (op == Operation::Multiply)
            eb = target - ea + bias + source.Below(3) - 1;
        else
            eb = ea - target + bias + source.Below(3) - 1;
    }
    a = source.Special(source.Finite(ea, source.Sign()));
    b = source.Special(source.Finite(eb, source.Sign()));
    const int aExponent = a.signExponent & 0x7FFF;
    if (additive && mode == 2 && aExponent > 1 && aExponent < 0x7FFF && source.Below(2)) {
        // Near the top, magnitudes that add up: the sum overflows or just does not.
        a.significand |= 0xFFF0000000000000u;
        const bool aNegative = (a.signExponent & extended::kSignBit) != 0;
        const int bExponent = aExponent - source.Below(2);
        b = {static_cast<std::uint16_t>(bExponent), source.Significand()};
        b = WithSign(b, op == Operation::Add ? aNegative : !aNegative);
    }
    if (additive && mode == 1 && source.Below(2)) { // |b| close to |a|: heavy cancellation
        b = a;
        b.significand ^= source.Bits() >> source.Below(64);
        if ((b.signExponent & 0x7FFF) != 0)
            b.significand |= extended::kIntegerBit;
        else
            b.significand &= ~extended::kIntegerBit;
        if (op == Operation::Add)
            b.signExponent ^= extended::kSignBit;
    }
}

struct Outcome {
    ExtendedBits bits;
    unsigned flags;
};

// The x87 at the control word the program runs with in the reader: a 64-bit
// significand, to nearest, every exception masked.
Outcome OnX87(Operation op, ExtendedBits x, ExtendedBits y)
{
    long double a = X87Extended::FromBits(x).Value(), b = X87Extended::FromBits(y).Value();
    fpu::ClearStatusFlags();
    fpu::Materialise(a);
    fpu::Materialise(b);
    long double r = 0;
    switch (op) {
    case Operation::Add:
        r = a + b;
        break;
    case Operation::Subtract:
        r = a - b;
        break;
    case Operation::Multiply:
        r = a * b;
        break;
    case Operation::Divide:
        r = a / b;
        break;
    }
    fpu::Materialise(r);
    const unsigned flags = fpu::StatusFlags() & ~0x02u; // the denormal-operand flag has no counterpart
    fpu::ClearStatusFlags();
    return {X87Extended(r).Bits(), flags};
}

Outcome Portably(Operation op, ExtendedBits x, ExtendedBits y)
{
    const PortableExtended a = PortableExtended::FromBits(x), b = PortableExtended::FromBits(y);
    unsigned flags = 0;
    PortableExtended r;
    switch (op) {
    case Operation::Add:
        r = PortableExtended::Add(a, b, flags);
        break;
    case Operation::Subtract:
        r = PortableExtended::Subtract(a, b, flags);
        break;
    case Operation::Multiply:
        r = PortableExtended::Multiply(a, b, flags);
        break;
    case Operation::Divide:
        r = PortableExtended::Divide(a, b, flags);
        break;
    }
    return {r.Bits(), flags};
}

class ControlWordScope {
public:
    ControlWordScope() : saved_(fpu::ControlWord()) { fpu::SetControlWord(0x037F); }
    ~ControlWordScope() { fpu::SetControlWord(saved_); }

private:
    std::uint16_t saved_;
};

class EngineIdentity : public testing::TestWithParam<Operation> {};

TEST_P(EngineIdentity, AllEightyBitsAndTheFlagsAgree)
{
    const Operation op = GetParam();
    const std::uint64_t count = EnvironmentNumber("WILKS_IDENTITY_OPERATIONS", WILKS_IDENTITY_DEFAULT_OPERATIONS);
    const std::uint64_t seed = EnvironmentNumber("WILKS_IDENTITY_SEED", 80) + static_cast<std::uint64_t>(op);
    OperandSource source(seed);
    ControlWordScope controlWord;
    int failures = 0;
    // How often the hard cases came up.
    std::uint64_t ties = 0, overflows = 0, subnormals = 0, underflows = 0, exact = 0, cancelled = 0, invalid = 0;
    std::uint64_t unusual = 0; // pairs with a pseudo-denormal, unnormal, pseudo-zero, pseudo-infinity or pseudo-NaN
    for (std::uint64_t i = 0; i < count && failures < 10; ++i) {
        ExtendedBits a, b;
        DrawPair(source, op, a, b);
        Outcome expected = OnX87(op, a, b), actual = Portably(op, a, b);
        unusual += IsUnusual(a) || IsUnusual(b);
        ties += (actual.flags & kTie) != 0;
        actual.flags &= ~kTie;
        overflows += (actual.flags & kOverflow) != 0;
        underflows += (actual.flags & kUnderflow) != 0;
        invalid += (actual.flags & kInvalid) != 0;
        exact += (actual.flags & kInexact) == 0;
        subnormals += (actual.bits.signExponent & 0x7FFF) == 0 && actual.bits.significand != 0;
        const int larger = std::max(a.signExponent & 0x7FFF, b.signExponent & 0x7FFF);
        cancelled += (op == Operation::Add || op == Operation::Subtract) && (actual.bits.signExponent & 0x7FFF) != 0 &&
                     (actual.bits.signExponent & 0x7FFF) + 32 < larger;
        if (expected.bits != actual.bits || expected.flags != actual.flags) {
            ++failures;
            ADD_FAILURE() << HexOf(a) << " " << NameOf(op) << " " << HexOf(b) << ": x87 " << HexOf(expected.bits)
                          << " flags " << expected.flags << ", portable " << HexOf(actual.bits) << " flags "
                          << actual.flags;
        }
    }
    auto percent = [&](std::uint64_t n) { return 100.0 * static_cast<double>(n) / static_cast<double>(count); };
    std::printf("%llu operations %s: ties %.2f %%, overflow %.2f %%, subnormal results %.2f %%, underflow %.2f %%, "
                "exact %.2f %%, cancellation of 32 bits or more %.2f %%, invalid %.2f %%, unusual encodings %.2f %%\n",
                static_cast<unsigned long long>(count), NameOf(op), percent(ties), percent(overflows),
                percent(subnormals), percent(underflows), percent(exact), percent(cancelled), percent(invalid),
                percent(unusual));
    // The draw must keep the hard cases frequent (a quotient can tie only when subnormal).
    EXPECT_GT(ties, count / (op == Operation::Divide ? 1000 : 100));
    EXPECT_GT(overflows, count / 100);
    EXPECT_GT(subnormals, count / 100);
    EXPECT_GT(unusual, count / 50);
}

// The comparisons and the classification on the same kinds of pairs, NaNs, zeros of both
// signs, infinities and the unusual encodings included: what the x87's own comparison
// instructions say.
TEST(EngineIdentity, ComparisonsAndClassificationAgree)
{
    OperandSource source(EnvironmentNumber("WILKS_IDENTITY_SEED", 80) + 10);
    const Operation ops[] = {Operation::Add, Operation::Multiply, Operation::Divide};
    std::uint64_t unusual = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        ExtendedBits x, y;
        DrawPair(source, ops[i % 3], x, y);
        if (i % 5 == 0) // equal magnitudes: equality, and -0 against +0
            y = {static_cast<std::uint16_t>(x.signExponent ^ (source.Below(2) ? extended::kSignBit : 0)), x.significand};
        if (i % 5 == 1) { // a pseudo-denormal against the normal value of the same magnitude, or near it
            x = {static_cast<std::uint16_t>(source.Sign() ? extended::kSignBit : 0),
                 extended::kIntegerBit | (source.Bits() >> source.Below(64))};
            y = {static_cast<std::uint16_t>(x.signExponent + 1), x.significand + (source.Below(3) - 1)};
            if ((y.significand & extended::kIntegerBit) == 0)
                y.significand = extended::kIntegerBit;
            if (source.Below(2))
                std::swap(x, y);
        }
        const long double a = X87Extended::FromBits(x).Value(), b = X87Extended::FromBits(y).Value();
        const PortableExtended p = PortableExtended::FromBits(x), q = PortableExtended::FromBits(y);
        const bool expected[] = {a == b, a != b, a < b, a <= b, a > b, a >= b,
                                 __builtin_isnan(a) != 0, __builtin_isinf(a) != 0, a == 0};
        const bool actual[] = {p == q, p != q, p < q, p <= q, p > q, p >= q, p.IsNaN(), p.IsInfinite(), p.IsZero()};
        const X87Extended h = X87Extended::FromBits(x);
        const bool x87Classes[] = {h.IsNaN(), h.IsInfinite(), h.IsZero()};
        static const char* const names[] = {"==", "!=", "<", "<=", ">", ">=", "IsNaN", "IsInfinite", "IsZero"};
        for (int k = 0; k < 9; ++k) {
            ASSERT_EQ(actual[k], expected[k]) << HexOf(x) << " and " << HexOf(y) << ": " << names[k];
            if (k >= 6) {
                ASSERT_EQ(x87Classes[k - 6], expected[k]) << HexOf(x) << ": X87Extended::" << names[k];
            }
        }
        unusual += IsUnusual(x);
    }
    fpu::ClearStatusFlags();
    EXPECT_GT(unusual, 1'000'000u / 10);
}

TEST(EngineIdentity, IntegersConvertExactly)
{
    std::mt19937_64 random(64);
    for (int i = 0; i < 1'000'000; ++i) {
        const std::uint64_t u = random() >> (random() % 64);
        const std::int64_t n = static_cast<std::int64_t>(random()) >> (random() % 64);
        ASSERT_EQ(PortableExtended::FromUnsigned(u).Bits(), X87Extended::FromUnsigned(u).Bits()) << u;
        ASSERT_EQ(PortableExtended::FromInteger(n).Bits(), X87Extended::FromInteger(n).Bits()) << n;
    }
    for (std::int64_t n : {std::int64_t(0), std::int64_t(-1), INT64_MIN, INT64_MAX})
        EXPECT_EQ(PortableExtended::FromInteger(n).Bits(), X87Extended::FromInteger(n).Bits()) << n;
    EXPECT_EQ(PortableExtended::FromUnsigned(UINT64_MAX).Bits(), X87Extended::FromUnsigned(UINT64_MAX).Bits());
}

// The ten bytes in and out, as the x87 stores them in memory.
TEST(EngineIdentity, TheTenBytesAreTheX87sOwn)
{
    OperandSource source(10);
    for (int i = 0; i < 100000; ++i) {
        const ExtendedBits x = source.Special(source.Finite(source.AnyExponent(), source.Sign()));
        const long double value = X87Extended::FromBits(x).Value();
        unsigned char memory[sizeof(long double)], bytes[10];
        std::memcpy(memory, &value, sizeof value);
        ToBytes(x, bytes);
        ASSERT_EQ(std::memcmp(memory, bytes, 10), 0) << HexOf(x);
        ASSERT_EQ(FromBytes(memory), x) << HexOf(x);
    }
}

std::string TestNameOf(const testing::TestParamInfo<Operation>& info)
{
    static const char* const names[] = {"Add", "Subtract", "Multiply", "Divide"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Operations, EngineIdentity,
                         testing::Values(Operation::Add, Operation::Subtract, Operation::Multiply, Operation::Divide),
                         TestNameOf);

} // namespace
} // namespace wilks
