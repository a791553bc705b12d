// ReadDecimal allocates nothing and FormatFixed nothing beyond its result, for the texts
// the fields hold every tick. Every malloc of the process is counted while a check runs.
#include "decimal_text.h"
#include "long_double_values.h"
#include "recalculation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace {
bool counting = false;
int allocations = 0;
} // namespace

extern "C" void* malloc(std::size_t size)
{
    allocations += counting;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size)
{
    allocations += counting;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, std::size_t size)
{
    allocations += counting;
    return __libc_realloc(pointer, size);
}

namespace wilks {
namespace {

template <class F>
int AllocationsOf(F&& f)
{
    allocations = 0;
    counting = true;
    f();
    counting = false;
    return allocations;
}

TEST(Allocation, ReadDecimalAllocatesNothingUpTo64Characters)
{
    const std::string texts[] = {
        "82.5", "600", "", "   ", "-0", "1E4932", "1E4999", "1E-4999", "abc",
        "  12345678901234567890123456789012345678901234567890.123456789  ",
        "0.0000000000000000000000000000000000000000000000000000000000001",
        std::string(64, '9'),
        "1" + std::string(62, '0') + "1", // 64 significant digits: the exact path
        "0." + std::string(30, '0') + "123456789012345678901E-4900",
    };
    Real value;
    TryReadDecimal("1", '.', value); // the table of powers of ten is made once, on first use
    for (const std::string& text : texts) {
        ASSERT_LE(text.size(), 64u);
        EXPECT_EQ(AllocationsOf([&] { TryReadDecimal(text, '.', value); }), 0) << text;
        EXPECT_EQ(AllocationsOf([&] { TryReadDecimal(text, ',', value); }), 0) << text;
    }
    EXPECT_EQ(AllocationsOf([&] { ReadDecimal("82.5", '.'); }), 0);
}

TEST(Allocation, FormatFixedAllocatesOnlyItsResult)
{
    const struct {
        long double value;
        int digits;
    } rows[] = {{426.0123503346L, 4}, {0.0L, 0}, {-12345678.0L, 4}, {1234567890123.0L, 10}, {1E4000L, 10}};
    for (const auto& row : rows) {
        std::size_t length = 0;
        const int count = AllocationsOf([&] { length = test::FormatFixed(row.value, row.digits, row.digits + 3, '.').size(); });
        // std::string keeps up to 15 characters in place.
        EXPECT_EQ(count, length > 15 ? 1 : 0) << double(row.value) << " " << row.digits;
    }
}

TEST(Allocation, ARecalculationAllocatesOnlyItsScoreText)
{
    EXPECT_EQ(AllocationsOf([] { Recalculate(0, "82.5", "600", 4, '.'); }), 0);
    EXPECT_EQ(AllocationsOf([] { Recalculate(0, "", "", 4, '.'); }), 0);
    EXPECT_EQ(AllocationsOf([] { Recalculate(1, "29", "600", 4, '.'); }), 0);
    EXPECT_EQ(AllocationsOf([] { Recalculate(0, "100", "700", 10, '.'); }), 0);
    EXPECT_EQ(AllocationsOf([] { Recalculate(0, "100", "700000000", 10, '.'); }), 1);
}

} // namespace
} // namespace wilks
