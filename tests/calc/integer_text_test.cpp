#include "integer_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

struct IntegerCase {
    std::string_view text;
    std::optional<int> value;
};

// The precision box's reading, on every machine the core runs on (the desktop box and the
// web page's both call it).
TEST(ReadInteger, DecimalAndHexadecimalWithinThirtyTwoBits)
{
    const IntegerCase cases[] = {
        {"7", 7},
        {"  +10", 10},
        {"-3", -3},
        {"007", 7},
        {"$A", 10},
        {"xff", 255},
        {"X1f", 31},
        {"0x10", 16},
        {"-$2", -2},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$80000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"7 ", std::nullopt},
        {"2.5", std::nullopt},
        {"1e2", std::nullopt},
        {"+-1", std::nullopt},
        {"$g", std::nullopt},
        {"\xD9\xA3", std::nullopt}, // an Arabic-Indic digit is not one of ours
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wilks::ReadInteger(c.text), c.value);
    }
}

} // namespace
