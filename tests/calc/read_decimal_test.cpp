#include "decimal_text.h"
#include "errors.h"
#include "extended.h"
#include "long_double_values.h"
#include "with_separator.h"

#ifdef WILKS_ENGINE_X87
#include "fpu.h"
#endif

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>
#include <string>

namespace wilks {
namespace {

using test::FromLongDouble;
using test::HexOf;

using test::WithSeparator;

// 1 + 2^-63, the successor of 1, exactly.
constexpr long double kOneAndAUnit = 1.000000000000000000108420217248550443400745280086994171142578125L;

struct ReadRow {
    std::string text;
    long double value; // the compiler's correctly rounded literal
};

void ExpectReads(const ReadRow& row, char separator)
{
    SCOPED_TRACE(testing::Message() << "'" << row.text.substr(0, 60) << "' with '" << separator << "'");
    Real value = FromLongDouble(12345.0L);
    ASSERT_TRUE(TryReadDecimal(row.text, separator, value));
    EXPECT_EQ(HexOf(value), HexOf(row.value));
    EXPECT_EQ(HexOf(ReadDecimal(row.text, separator)), HexOf(row.value));
}

void ExpectRefuses(const std::string& text, char separator)
{
    SCOPED_TRACE(testing::Message() << "'" << text.substr(0, 60) << "' with '" << separator << "'");
    Real value = FromLongDouble(12345.0L);
    EXPECT_FALSE(TryReadDecimal(text, separator, value));
    EXPECT_EQ(HexOf(value), HexOf(12345.0L)) << "a failure leaves the value alone";
    try {
        ReadDecimal(text, separator);
        ADD_FAILURE() << "no EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
    }
}

const ReadRow kNumbers[] = {
    {"82.5", 82.5L},
    {" 82.5 ", 82.5L},
    {"+82.5", 82.5L},
    {"00082.500", 82.5L},
    {"   -82.5", -82.5L},
    {"5.", 5.0L},
    {".5", 0.5L},
    {".", 0.0L},
    {".E5", 0.0L},
    {".E", 0.0L},
    {"-.e-", -0.0L},
    {"-.", -0.0L},
    {"-0", -0.0L},
    {"-0.0", -0.0L},
    {"+0", 0.0L},
    {"5E", 5.0L},
    {"5e+", 5.0L},
    {"5E-", 5.0L},
    {"5e-3", 0.005L},
    {"1E0000003", 1000.0L},
    {"1E4932", 1E4932L},
    {"1E-4999", 0.0L},
    {"1E-4950", 1E-4950L},
    {"0.1", 0.1L},
    {"123456789012345678901234567890", 123456789012345678901234567890.0L},
    {"0.000000000000000000000000000001234567890123456789012345", 1.234567890123456789012345E-30L},
    {"1.18973149535723176502E4932", 1.18973149535723176502E4932L}, // the largest value
    {"3.6451995318824746025E-4951", 3.6451995318824746025E-4951L}, // the smallest subnormal
    // Nineteen digits of 2^63 or more: the mantissa is exact only at a 64-bit significand.
    {"99.99999999999999999", 99.99999999999999999L},
    {"9.999999999999999999", 9.999999999999999999L},
    {"18446744073709551615", 18446744073709551615.0L},
    {"1844674407370955161.5", 1844674407370955161.5L},
    {"1.8225997659412373012E-4951", 0.0L},                           // just under half of it
    {"4999E-4999", 0.0L},
    {"-1E-4999", -0.0L},
};

TEST(ReadDecimal, ReadsEveryFormOfTheGrammar)
{
    for (const ReadRow& row : kNumbers)
        for (char separator : {'.', ',', '#'})
            ExpectReads({WithSeparator(row.text, separator), row.value}, separator);
}

TEST(ReadDecimal, RefusesEverythingElse)
{
    const std::string refused[] = {
        "", " ", "+", "-", "E5", "e5", "- 5", "5 5", "5 E3", "5E 3", "--5", "+-5", "5E--3", "5E+-3",
        "1.2.3", "1 000", "INF", "inf", "NAN", "nan", "0x10", "\t5", "5\t", "\xC2\xA0" "5",
        "5\n", "5a", "a5", "1E5000", "1E-5000", "1E05000", "1E49999", "1E4999", "1.2E4932",
        "1e+0004999", "-1.2E4932", "1E4933", "5 .", ". 5", "E", "-E", "+E5", "5EE3", "5E3.",
        "\xD0\x96",
    };
    for (const std::string& text : refused)
        for (char separator : {'.', ',', '#'})
            ExpectRefuses(WithSeparator(text, separator), separator);
    ExpectRefuses(std::string("5\0", 2), '.');
    // Thousands separators do not exist: with "." separating, a comma is just a stray character.
    ExpectRefuses("1,000", '.');
    ExpectRefuses("5,5", '.');
}

TEST(ReadDecimal, OnlyTheGivenSeparatorSeparates)
{
    ExpectReads({"82,5", 82.5L}, ',');
    ExpectReads({" 82,5 ", 82.5L}, ',');
    ExpectRefuses("82.5", ',');
    ExpectRefuses("5,5", '.');
    ExpectRefuses("82.5", '#');
}

TEST(ReadDecimal, ExponentsFrom0To4999AreAcceptedInAnyNumberOfDigits)
{
    ExpectReads({"0E4999", 0.0L}, '.');
    ExpectReads({"0E-4999", 0.0L}, '.');
    ExpectReads({"1E" + std::string(1000, '0') + "1", 10.0L}, '.');
    ExpectReads({"1E-0499", 1E-499L}, '.');
    ExpectReads({"1E499", 1E499L}, '.');
    ExpectReads({"1E500", 1E500L}, '.');
    ExpectRefuses("0E5000", '.');
    ExpectRefuses("0E-50000", '.');
}

TEST(ReadDecimal, TheWholeNumberMantissaMustNotOverflowOnItsOwn)
{
    // 4933 digits: a whole number past the largest value (about 1.19 x 10^4932).
    ExpectRefuses("1." + std::string(5000, '0'), '.');
    ExpectRefuses("2" + std::string(4932, '0') + "E-4000", '.');
    ExpectRefuses("." + std::string(4932, '9') + "9", '.');
    // 4933 digits that stay below it, scaled down: fine.
    ExpectReads({"1" + std::string(4932, '0') + "E-4932", 1.0L}, '.');
    ExpectReads({"." + std::string(4932, '0') + "1E4933", 1.0L}, '.');
    // Leading zeros are not part of the whole number.
    ExpectReads({std::string(6000, '0') + "1." + std::string(1000, '0'), 1.0L}, '.');
    ExpectReads({"0." + std::string(5000, '0') + "1E4999", 1E-2L}, '.');
    ExpectReads({"0." + std::string(9000, '0') + "1", 0.0L}, '.');
}

TEST(ReadDecimal, AllDigitsTakePartUpToTheWholeNumberLimit)
{
    // 1 + 2^-64 lies halfway between 1 and its successor: the 4933rd digit decides.
    const std::string half = "1.0000000000000000000542101086242752217003726400434970855712890625";
    const std::string zeros(4933 - 65, '0');
    ExpectReads({half, 1.0L}, '.'); // a tie: to even
    ExpectReads({half + zeros, 1.0L}, '.');
    ExpectReads({half + zeros.substr(1) + "1", kOneAndAUnit}, '.');
    ExpectReads({"-" + half + zeros.substr(1) + "1", -kOneAndAUnit}, '.');
    // One digit more and the whole-number mantissa overflows, whatever the value.
    ExpectRefuses(half + zeros + "1", '.');
    ExpectRefuses(half + zeros + "0", '.');
    // Leading zeros are free: a megabyte of them still reads.
    ExpectReads({std::string(1'000'000, '0') + "1.5", 1.5L}, '.');
    ExpectReads({"0." + std::string(4000, '0') + "5E4000", 0.5L}, '.');
    ExpectReads({"-0." + std::string(1'000'000, '0') + "5", -0.0L}, '.');
}

// The promise holds on either engine: the portable one raises no flag itself, and clears
// those the caller had raised as the x87 one does (every flag <cfenv> knows: the x87's and
// SSE's on x86, FPSR's on ARM; none under WebAssembly).
TEST(ReadDecimal, ReturnsWithTheExceptionFlagsClearedOnEitherEngine)
{
    for (const char* text : {"82.5", "abc", "-0", "1E4999", "0.1234567890123456789012345", "1E-4950"}) {
        SCOPED_TRACE(text);
        std::feraiseexcept(FE_ALL_EXCEPT);
        if (std::fetestexcept(FE_ALL_EXCEPT) != FE_ALL_EXCEPT)
            GTEST_SKIP() << "this machine keeps no floating-point exception flags";
        Real value;
        TryReadDecimal(text, '.', value);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    }
}

#ifdef WILKS_ENGINE_X87

TEST(ReadDecimal, LeavesTheControlSettingsAsFoundAndTheFlagsCleared)
{
    const std::uint16_t original = fpu::ControlWord();
    const int originalRounding = std::fegetround();
    for (std::uint16_t cw : {std::uint16_t(0x037F), std::uint16_t(0x1332), std::uint16_t(0x0F7F), std::uint16_t(0x027F)}) {
        SCOPED_TRACE(cw);
        std::fesetround(FE_UPWARD); // the SSE rounding must not reach the result either
        fpu::SetControlWord(cw);
        const std::uint32_t mxcsr = fpu::Mxcsr() & ~0x3Fu;
        Real value;
        ASSERT_TRUE(TryReadDecimal("0.1", '.', value));
        const std::uint16_t after = fpu::ControlWord();
        const std::uint16_t flags = fpu::StatusFlags();
        const std::uint32_t mxcsrAfter = fpu::Mxcsr();
        Real big;
        const bool overflowed = TryReadDecimal("1E4999", '.', big);
        const std::uint16_t flagsAfterOverflow = fpu::StatusFlags();
        fpu::SetControlWord(original);
        std::fesetround(originalRounding);
        EXPECT_EQ(HexOf(value), HexOf(0.1L)) << "read to nearest with 64 bits";
        EXPECT_EQ(after & 0x1F3F, cw & 0x1F3F); // bit 6 is reserved and reads as 1
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(mxcsrAfter, mxcsr);
        EXPECT_FALSE(overflowed);
        EXPECT_EQ(flagsAfterOverflow, 0);
    }
}

// The caller's precision control must not reach the mantissa: it is converted after the
// reader's own control word is loaded (a fault once: under 0x027F "99.99999999999999999"
// read as exactly 100).
TEST(ReadDecimal, NineteenDigitMantissasAreExactUnderEveryPrecisionControl)
{
    const struct {
        const char* text;
        ExtendedBits bits;
    } rows[] = {
        {"99.99999999999999999", {0x4005, 0xC7FFFFFFFFFFFFFF}},
        {"9.999999999999999999", {0x4002, 0x9FFFFFFFFFFFFFFF}},
        {"18446744073709551615", {0x403E, 0xFFFFFFFFFFFFFFFF}},
        {"9223372036854775809", {0x403E, 0x8000000000000001}},
        {"-9.223372036854775809E-9", {0xBFE4, 0x9E74D1B791E07E4A}},
    };
    const std::uint16_t original = fpu::ControlWord();
    for (std::uint16_t cw : {std::uint16_t(0x027F), std::uint16_t(0x007F), std::uint16_t(0x037F)}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.text << " under " << std::hex << cw);
            fpu::SetControlWord(cw);
            Real value;
            const bool number = TryReadDecimal(row.text, '.', value);
            const std::uint16_t after = fpu::ControlWord();
            fpu::SetControlWord(original);
            ASSERT_TRUE(number);
            EXPECT_EQ(HexOf(value), wilks::HexOf(row.bits));
            EXPECT_EQ(after & 0x1F3F, cw & 0x1F3F);
        }
    }
}

// Every way out of the reader leaves the flags cleared, also those the caller had raised
// (a fault once: "abc", "-0" and "1E4999" returned with underflow and inexact still set).
TEST(ReadDecimal, EveryPathLeavesTheExceptionFlagsCleared)
{
    const char* texts[] = {"abc", "", "-0", ".", "1E4999", "1E5000", "1." "00000", "1E-4999", "82.5",
                           "0.1234567890123456789012345", "1E4932"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        volatile long double tiny = 3.3621031431120935063E-4932L; // the smallest normal value
        volatile long double underflow = tiny * tiny;             // raises underflow and inexact
        (void)underflow;
        ASSERT_EQ(fpu::StatusFlags() & 0x30, 0x30);
        Real value;
        TryReadDecimal(text, '.', value);
        EXPECT_EQ(fpu::StatusFlags(), 0);
    }
    const std::string longText = "1." + std::string(6000, '0');
    volatile long double tiny = 3.3621031431120935063E-4932L;
    volatile long double underflow = tiny * tiny;
    (void)underflow;
    Real value;
    EXPECT_FALSE(TryReadDecimal(longText, '.', value));
    EXPECT_EQ(fpu::StatusFlags(), 0);
}

#endif

} // namespace
} // namespace wilks
