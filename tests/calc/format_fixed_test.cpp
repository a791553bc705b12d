#include "decimal_text.h"
#include "wilks.h"

#include "with_separator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace wilks {
namespace {

using test::WithSeparator;

struct FormatRow {
    long double value;
    int digits;
    const char* text; // with "." as the separator
};

TEST(FormatFixed, WritesTheScoreTable)
{
    const long double kScore35 = ComputeWilksScore(kMen, 35.0L, 750.0L); // 1204.856976...
    const long double kBelowTen = std::nextafter(10.0L, 0.0L);
    const FormatRow rows[] = {
        {456.123456L, 4, "456.1235"},
        {1234.56789L, 4, "1234.5680"},
        {0.5L, 0, "1"},
        {1.5L, 0, "2"},
        {2.5L, 0, "3"},
        {-0.5L, 0, "-1"},
        {-2.5L, 0, "-3"},
        {-0.4L, 0, "0"},
        {0.125L, 2, "0.13"},
        {-0.125L, 2, "-0.13"},
        {0.35L, 1, "0.4"},
        {1.005L, 2, "1.01"},
        {2.675L, 2, "2.68"},
        {0.0L, 4, "0.0000"},
        {-0.0L, 4, "0.0000"},
        {0.0L, 0, "0"},
        {-0.00001L, 4, "0.0000"},
        {-0.000049L, 4, "0.0000"},
        {-0.00006L, 4, "-0.0001"},
        {0.00005L, 4, "0.0001"},
        {5E-11L, 10, "0.0000000001"},
        {4.9E-11L, 10, "0.0000000000"},
        {99.96L, 0, "100"},
        {999.99L, 0, "1E3"},
        {999.99L, 1, "1000.0"},
        {9999.99995L, 4, "10000.0000"},
        {12345678.0L, 4, "1.234568E7"},
        {-12345678.0L, 4, "-1.234568E7"},
        {1E20L, 0, "1E20"},
        {1E4000L, 4, "1E4000"},
        {456.1234567890123L, 10, "456.1234567890"},
        {1234567890123.0L, 10, "1234567890123.0000000000"},
        {12345678901234.0L, 10, "1.234567890123E13"},
        // The score of men, 35 kg, 750 kg at every precision the table names.
        {kScore35, 0, "1.2E3"},
        {kScore35, 1, "1205.0"},
        {kScore35, 2, "1204.90"},
        {kScore35, 4, "1204.8570"},
        {kScore35, 10, "1204.8569762120"},
        // Boundaries of the form: E equal to S is still fixed, E = S + 1 is not.
        {999.0L, 0, "999"},
        {1000.0L, 0, "1E3"},
        {9999999999999.0L, 10, "9999999999999.0000000000"},
        {9999999999999.5L, 10, "1E13"},
        {-0.0000000000499999L, 10, "0.0000000000"},
        {0.00000000005L, 10, "0.0000000001"},
        // A value a hair below 10 carries into a new leading digit at 18 digits.
        {kBelowTen, 4, "10.0000"},
        {std::numeric_limits<long double>::max(), 4, "1.189731E4932"},
        {-std::numeric_limits<long double>::max(), 0, "-1.19E4932"},
        {std::numeric_limits<long double>::min(), 10, "0.0000000000"},
        {std::numeric_limits<long double>::denorm_min(), 4, "0.0000"},
        {-std::numeric_limits<long double>::denorm_min(), 0, "0"},
        {0.9999L, 0, "1"},
        {0.4999999999999999L, 0, "0"},
        {123.45L, 3, "123.450"},
        {-1.0L, 2, "-1.00"},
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
        for (long double value : {-std::numeric_limits<long double>::max(), -1234567890123.5L, -0.5L})
            EXPECT_LE(FormatFixed(value, digits, digits + 3, '.').size(), 25u);
}

TEST(RoundToSignificantDigits, GivesTheRoundedDecimalForm)
{
    const struct {
        long double value;
        const char* digits;
        int exponent;
        bool negative;
    } rows[] = {
        {426.01L, "42601", 3, false},
        {0.5L, "5", 0, false},
        {0.00123L, "123", -2, false},
        {-2.5L, "25", 1, true},
        {0.0L, "", 0, false},
        {-0.0L, "", 0, false},
        {std::numeric_limits<long double>::denorm_min(), "", 0, false},
        {std::nextafter(10.0L, 0.0L), "1", 2, false},
        {0.35L, "35", 0, false},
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
