#include "separator_origin.h"

#include "quoted.h"
#include "separator.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#ifndef _WIN32
#include <cstring>
#include <initializer_list>
#include <langinfo.h>
#include <locale.h>
#endif

namespace batch {

#ifdef _WIN32

std::string LocaleSeparatorOrigin() { return "the locale's"; }

#else

std::string LocaleSeparatorOrigin()
{
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        const std::string variable = std::string(name) + "=" + Escaped(value);
        errno = 0;
        const locale_t locale = newlocale(LC_NUMERIC_MASK, value, nullptr);
        if (locale == nullptr) {
            if (errno == ENOMEM)
                throw std::bad_alloc();
            return "the default; " + variable + " names no locale installed here";
        }
        const char* point = nl_langinfo_l(RADIXCHAR, locale);
        const std::string shown = point != nullptr ? Escaped(point) : std::string();
        const bool usable =
            point != nullptr && std::strlen(point) == 1 && wilks::IsUsableDecimalSeparator(point[0]);
        freelocale(locale);
        if (usable)
            return "the locale's, " + variable;
        return "the default; the decimal point '" + shown + "' of " + variable + " cannot be used";
    }
    return "the default; LC_ALL, LC_NUMERIC and LANG are not set";
}

#endif

} // namespace batch
