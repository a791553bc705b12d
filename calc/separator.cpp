#include "separator.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <langinfo.h>
#include <locale.h>
#endif

namespace wilks {

bool IsUsableDecimalSeparator(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7F || (u >= '0' && u <= '9'))
        return false;
    return c != '+' && c != '-' && c != 'E' && c != 'e';
}

namespace {

// Every separator the system hands over passes here: a "0" would turn 445.9548 into
// 44509548, a tab or a newline would split an output line, "e" would read "1e2" as 1.2.
char UsableOrFullStop(char c) { return IsUsableDecimalSeparator(c) ? c : '.'; }

} // namespace

#ifdef _WIN32

char DecimalSeparatorFromEnvironment()
{
    // Room for one character and its terminator: a longer value fails, and "." stands.
    char buffer[2];
    if (GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, sizeof buffer) == 0)
        return '.';
    return UsableOrFullStop(buffer[0]);
}

char DecimalSeparatorAfterSettingsChange()
{
    SetThreadLocale(LOCALE_USER_DEFAULT);
    return DecimalSeparatorFromEnvironment();
}

#else

char DecimalSeparatorOfLocale(const char* localeName)
{
    if (localeName == nullptr || *localeName == '\0')
        return '.';
    const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, nullptr);
    if (locale == nullptr)
        return '.';
    const char* point = nl_langinfo_l(RADIXCHAR, locale);
    // One byte only: a multi-byte point (U+066B in UTF-8, say) is longer than one character.
    const char separator = point != nullptr && std::strlen(point) == 1 ? UsableOrFullStop(point[0]) : '.';
    freelocale(locale);
    return separator;
}

char DecimalSeparatorFromEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return DecimalSeparatorOfLocale(value);
    }
    return '.';
}

char DecimalSeparatorAfterSettingsChange() { return DecimalSeparatorFromEnvironment(); }

#endif

} // namespace wilks
