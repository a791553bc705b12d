#include "separator.h"

#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>

#include <string>

namespace wilks {
namespace {

LCID Lcid(WORD language, WORD sublanguage) { return MAKELCID(MAKELANGID(language, sublanguage), SORT_DEFAULT); }

// Puts the thread's locale and the user's decimal setting back as they were.
class WindowsLocaleTest : public testing::Test {
protected:
    void SetUp() override
    {
        thread_ = GetThreadLocale();
        char buffer[16];
        ASSERT_NE(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer), 0);
        userDecimal_ = buffer;
    }
    void TearDown() override
    {
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, userDecimal_.c_str());
        SetThreadLocale(thread_);
    }

private:
    LCID thread_ = 0;
    std::string userDecimal_;
};

TEST_F(WindowsLocaleTest, TheThreadsLocaleGivesTheSeparator)
{
    const struct {
        LCID lcid;
        char separator;
    } rows[] = {
        {Lcid(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA), ','},
        {Lcid(LANG_ENGLISH, SUBLANG_ENGLISH_US), '.'},
        {Lcid(LANG_GERMAN, SUBLANG_GERMAN), ','},
        {Lcid(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), '.'},
    };
    for (const auto& row : rows) {
        // The user's own settings may override their default locale's separator.
        if (row.lcid == GetUserDefaultLCID())
            continue;
        ASSERT_TRUE(SetThreadLocale(row.lcid)) << std::hex << row.lcid;
        EXPECT_EQ(DecimalSeparatorFromEnvironment(), row.separator) << std::hex << row.lcid;
    }
}

// Changes the user's decimal setting for the length of the test, as the control panel
// would, and reads it back the way the program does after the system's announcement.
TEST_F(WindowsLocaleTest, ASettingsChangeReadsTheUsersSeparator)
{
    const LCID other = GetUserDefaultLCID() == Lcid(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA)
                           ? Lcid(LANG_ENGLISH, SUBLANG_ENGLISH_US)
                           : Lcid(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA);
    const struct {
        const char* setting;
        char separator;
    } rows[] = {
        {"#", '#'},
        {",", ','},
        {".", '.'},
        {"::", '.'}, // longer than one character: the full stop stands
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, row.setting)) << row.setting;
        ASSERT_TRUE(SetThreadLocale(other));
        EXPECT_EQ(DecimalSeparatorAfterSettingsChange(), row.separator) << row.setting;
        EXPECT_EQ(GetThreadLocale(), GetUserDefaultLCID()) << row.setting;
        // Until the next announcement the thread keeps the locale it was given.
        EXPECT_EQ(DecimalSeparatorFromEnvironment(), row.separator) << row.setting;
    }
}

} // namespace
} // namespace wilks

#else

#include "crafted_locale.h"

#include <cstdlib>
#include <langinfo.h>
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

TEST(DecimalSeparator, OnlyCharactersThatCannotBelongToANumberAreUsable)
{
    const struct {
        char c;
        bool usable;
    } rows[] = {
        {'.', true},    {',', true},    {'#', true},    {'\'', true},  {'/', true},   {'_', true},
        {'!', true},    {'~', true},    {'D', true},    {'f', true},
        {'0', false},   {'9', false},   {'+', false},   {'-', false},   {'E', false},  {'e', false},
        {' ', false},   {'\t', false},  {'\n', false},  {'\r', false},  {'\0', false}, {'\x1f', false},
        {'\x7f', false}, {'\x80', false}, {'\xa0', false}, {'\xb7', false}, {'\xff', false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsUsableDecimalSeparator(row.c), row.usable)
            << "character " << int(static_cast<unsigned char>(row.c));
}

// A locale's point that --separator would refuse falls back to "."; one it would take is used.
TEST(DecimalSeparator, AnUnusableLocalePointGivesAFullStop)
{
    const test::CraftedLocales locales;
    const struct {
        const char* name;
        const char* point;
        const char* raw; // the point as the C library gives it
        char expected;
    } rows[] = {
        {"xx_ZERO", "<U0030>", "0", '.'},
        {"xx_TAB", "<U0009>", "\t", '.'},
        {"xx_NEWLINE", "<U000A>", "\n", '.'},
        {"xx_LOWER_E", "<U0065>", "e", '.'},
        {"xx_MINUS", "<U002D>", "-", '.'},
        {"xx_HIGH", "<U00B7>", "\xb7", '.'},
        {"xx_HASH", "<U0023>", "#", '#'},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!locales.Make(row.name, row.point))
            GTEST_SKIP() << "localedef cannot build test locales here";
        setenv("LOCPATH", locales.Dir().c_str(), 1);
        // The crafted point really is what the C library hands over.
        const locale_t locale = newlocale(LC_NUMERIC_MASK, row.name, nullptr);
        EXPECT_NE(locale, nullptr);
        if (locale != nullptr) {
            EXPECT_STREQ(nl_langinfo_l(RADIXCHAR, locale), row.raw);
            freelocale(locale);
        }
        EXPECT_EQ(DecimalSeparatorOfLocale(row.name), row.expected);
        unsetenv("LOCPATH");
    }
}

} // namespace
} // namespace wilks

#endif
