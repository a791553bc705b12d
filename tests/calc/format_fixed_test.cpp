#include "decimal_text.h"
#include "wilks.h"

#include "long_double_values.h"
#include "with_separator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace wilks {
namespace {

using test::ComputeWilksScore;
using test::FormatFixed;
using test::RoundToSignificantDigits;

Real R(long double x) { return test::FromLongDouble(x); }

// Extremes by their encoding: the same on every machine, whatever its long double.
constexpr Real kLargest = FromBits({0x7FFE, 0xFFFFFFFFFFFFFFFF});
constexpr Real kSmallestNormal = FromBits({0x0001, 0x8000000000000000});
constexpr Real kSmallestSubnormal = FromBits({0x0000, 0x0000000000000001});
constexpr Real kBelowTen = FromBits({0x4002, 0x9FFFFFFFFFFFFFFF}); // the value just below 10

using test::WithSeparator;

struct FormatRow {
    Real value;
    int digits;
    const char* text; // with "." as the separator
};

TEST(FormatFixed, WritesTheScoreTable)
{
    const Real kScore35 = ComputeWilksScore(kMen, 35.0L, 750.0L); // 1204.856976...
    const FormatRow rows[] = {
        {R(456.123456L), 4, "456.1235"},
        {R(1234.56789L), 4, "1234.5680"},
        {R(0.5L), 0, "1"},
        {R(1.5L), 0, "2"},
        {R(2.5L), 0, "3"},
        {R(-0.5L), 0, "-1"},
        {R(-2.5L), 0, "-3"},
        {R(-0.4L), 0, "0"},
        {R(0.125L), 2, "0.13"},
        {R(-0.125L), 2, "-0.13"},
        {R(0.35L), 1, "0.4"},
        {R(1.005L), 2, "1.01"},
        {R(2.675L), 2, "2.68"},
        {R(0.0L), 4, "0.0000"},
        {R(-0.0L), 4, "0.0000"},
        {R(0.0L), 0, "0"},
        {R(-0.00001L), 4, "0.0000"},
        {R(-0.000049L), 4, "0.0000"},
        {R(-0.00006L), 4, "-0.0001"},
        {R(0.00005L), 4, "0.0001"},
        {R(5E-11L), 10, "0.0000000001"},
        {R(4.9E-11L), 10, "0.0000000000"},
        {R(99.96L), 0, "100"},
        {R(999.99L), 0, "1E3"},
        {R(999.99L), 1, "1000.0"},
        {R(9999.99995L), 4, "10000.0000"},
        {R(12345678.0L), 4, "1.234568E7"},
        {R(-12345678.0L), 4, "-1.234568E7"},
        {R(1E20L), 0, "1E20"},
        {R(1E4000L), 4, "1E4000"},
        {R(456.1234567890123L), 10, "456.1234567890"},
        {R(1234567890123.0L), 10, "1234567890123.0000000000"},
        {R(12345678901234.0L), 10, "1.234567890123E13"},
        // The score of men, 35 kg, 750 kg at every precision the table names.
        {kScore35, 0, "1.2E3"},
        {kScore35, 1, "1205.0"},
        {kScore35, 2, "1204.90"},
        {kScore35, 4, "1204.8570"},
        {kScore35, 10, "1204.8569762120"},
        // Boundaries of the form: E equal to S is still fixed, E = S + 1 is not.
        {R(999.0L), 0, "999"},
        {R(1000.0L), 0, "1E3"},
        {R(9999999999999.0L), 10, "9999999999999.0000000000"},
        {R(9999999999999.5L), 10, "1E13"},
        {R(-0.0000000000499999L), 10, "0.0000000000"},
        {R(0.00000000005L), 10, "0.0000000001"},
        // A value a hair below 10 carries into a new leading digit at 18 digits.
        {kBelowTen, 4, "10.0000"},
        {kLargest, 4, "1.189731E4932"},
        {-kLargest, 0, "-1.19E4932"},
        {kSmallestNormal, 10, "0.0000000000"},
        {kSmallestSubnormal, 4, "0.0000"},
        {-kSmallestSubnormal, 0, "0"},
        {R(0.9999L), 0, "1"},
        {R(0.4999999999999999L), 0, "0"},
        {R(123.45L), 3, "123.450"},
        {R(-1.0L), 2, "-1.00"},
    };
    for (const FormatRow& row : rows)
        for (char separator : {'.', ',', '#'}) {
            SCOPED_TRACE(testing::Message() << row.text << " with '" << separator << "'");
            EXPECT_EQ(FormatFixed(row.value, row.digits, row.digits + 3, separator),
                      WithSeparator(row.text, separator));
        }
}

TEST(FormatFixed, CutsHalfUpFromTheEighteenDigitsNotFromTheBinaryValue)
{
    // 0.35 is held as 0.34999999999999999999...; its 18 digits are 0.350000000000000000.
    EXPECT_EQ(RoundToSignificantDigits(0.35L).Digits(), "35");
    EXPECT_EQ(FormatFixed(0.35L, 1, 4, '.'), "0.4");
    EXPECT_EQ(FormatFixed(-0.35L, 1, 4, '.'), "-0.4");
}

TEST(FormatFixed, NeverWritesMoreThan25Characters)
{
    for (int digits = 0; digits <= 10; ++digits)
        for (Real value : {-kLargest, R(-1234567890123.5L), R(-0.5L)})
            EXPECT_LE(FormatFixed(value, digits, digits + 3, '.').size(), 25u);
}

// No text and no score gives these; each is written as the x87's own comparisons classify
// it, on both engines: an unnormal, a pseudo-zero, a pseudo-infinity and a pseudo-NaN are
// NaNs there, a pseudo-denormal is the number it stands for.
TEST(FormatFixed, WritesWhatIsNotAFiniteNumberAsTheX87ClassifiesIt)
{
    const struct {
        ExtendedBits bits;
        const char* text;
    } rows[] = {
        {{0x7FFF, 0x8000000000000000}, "INF"},
        {{0xFFFF, 0x8000000000000000}, "-INF"},
        {{0xFFFF, 0xC000000000000000}, "NAN"}, // the default NaN
        {{0x7FFF, 0x8000000000000001}, "NAN"}, // signalling
        {{0x3FFF, 0x4000000000000000}, "NAN"}, // unnormal
        {{0x8001, 0x0000000000000001}, "NAN"}, // unnormal
        {{0x3FFF, 0x0000000000000000}, "NAN"}, // pseudo-zero
        {{0x7FFF, 0x0000000000000000}, "NAN"}, // pseudo-infinity
        {{0xFFFF, 0x4000000000000000}, "NAN"}, // pseudo-NaN
        {{0x0000, 0x8000000000000000}, "0.0000"}, // pseudo-denormal: the smallest normal value
        {{0x8000, 0xFFFFFFFFFFFFFFFF}, "0.0000"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatFixed(FromBits(row.bits), 4, 7, '.'), row.text) << wilks::HexOf(row.bits);
}

TEST(RoundToSignificantDigits, GivesTheRoundedDecimalForm)
{
    const struct {
        Real value;
        const char* digits;
        int exponent;
        bool negative;
    } rows[] = {
        {R(426.01L), "42601", 3, false},
        {R(0.5L), "5", 0, false},
        {R(0.00123L), "123", -2, false},
        {R(-2.5L), "25", 1, true},
        {R(0.0L), "", 0, false},
        {R(-0.0L), "", 0, false},
        {kSmallestSubnormal, "", 0, false},
        {kBelowTen, "1", 2, false},
        {R(0.35L), "35", 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.digits);
        const RoundedDecimal r = RoundToSignificantDigits(row.value);
        EXPECT_EQ(r.Digits(), row.digits);
        EXPECT_EQ(r.exponent, row.exponent);
        EXPECT_EQ(r.negative && r.count > 0, row.negative);
    }
}

} // namespace
} // namespace wilks
