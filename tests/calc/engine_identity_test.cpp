// PortableExtended against the x87 itself: the same operands through both engines, all
// 80 bits of every result and the exception flags compared. The operands are drawn so that
// the hard cases are frequent: random bits over the whole range, significands of long runs
// of ones and zeros (ties and near-ties), results near overflow and in the subnormal range,
// cancellation, division by tiny and huge values, zeros, infinities and NaNs.
//
// WILKS_IDENTITY_OPERATIONS sets the number of operations per arithmetic operation
// (10 million by default); WILKS_IDENTITY_SEED the first seed.
#include "fpu.h"
#include "portable_extended.h"
#include "x87_extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#ifndef WILKS_IDENTITY_DEFAULT_OPERATIONS
#define WILKS_IDENTITY_DEFAULT_OPERATIONS 10'000'000
#endif

namespace wilks {
namespace {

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

    // Now and then a zero, an infinity or a NaN instead.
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
        default:
            return otherwise;
        }
    }

    int AnyExponent() { return Below(0x7FFF + 80) - 70; }
    bool Sign() { return Below(2) != 0; }

private:
    std::mt19937_64 random_;
};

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

// Exponents of the two operands, chosen for the operation so that every kind of result
// is common: anywhere, near overflow, subnormal, cancelling.
void DrawPair(OperandSource& source, Operation op, ExtendedBits& a, ExtendedBits& b)
{
    const int bias = extended::kBias;
    const int mode = source.Below(4);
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
    for (std::uint64_t i = 0; i < count && failures < 10; ++i) {
        ExtendedBits a, b;
        DrawPair(source, op, a, b);
        const Outcome expected = OnX87(op, a, b), actual = Portably(op, a, b);
        if (expected.bits != actual.bits || expected.flags != actual.flags) {
            ++failures;
            ADD_FAILURE() << HexOf(a) << " " << NameOf(op) << " " << HexOf(b) << ": x87 " << HexOf(expected.bits)
                          << " flags " << expected.flags << ", portable " << HexOf(actual.bits) << " flags "
                          << actual.flags;
        }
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
