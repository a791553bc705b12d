#include "separator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wilks {
namespace {

bool LocaleInstalled(const char* name)
{
    const locale_t locale = newlocale(LC_NUMERIC_MASK, name, nullptr);
    if (locale != nullptr)
        freelocale(locale);
    return locale != nullptr;
}

TEST(DecimalSeparator, IsThePointOfTheNamedLocaleOrAFullStop)
{
    EXPECT_EQ(DecimalSeparatorOfLocale("C"), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale("POSIX"), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale("no_SUCH.locale"), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale(""), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale(nullptr), '.');
    if (!LocaleInstalled("ru_RU.UTF-8"))
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed (the test script generates it)";
    EXPECT_EQ(DecimalSeparatorOfLocale("ru_RU.UTF-8"), ',');
}

class EnvironmentTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(EnvironmentTest, LcAllThenLcNumericThenLang)
{
    if (!LocaleInstalled("ru_RU.UTF-8"))
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed (the test script generates it)";
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), '.');
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), ',');
    setenv("LC_NUMERIC", "C", 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), '.');
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), ',');
    setenv("LC_ALL", "", 1); // set but empty: skipped
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), '.');
}

} // namespace
} // namespace wilks
