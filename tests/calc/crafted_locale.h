// Locales with odd decimal points, compiled by localedef into a folder of our own (no root
// needed): the process, or a child, finds them through LOCPATH. Include it in one source
// file of a test binary only.
#pragma once

#include <cstdlib>
#include <fstream>
#include <locale.h>
#include <string>
#include <unistd.h>

// With LOCPATH set, glibc keeps each parsed search path for good (allocated in
// __argz_add_sep, never freed): the C library's leak, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace wilks::test {

class CraftedLocales {
public:
    CraftedLocales()
    {
        char dir[] = "/tmp/wilks-locales-XXXXXX";
        if (mkdtemp(dir) != nullptr)
            dir_ = dir;
    }
    ~CraftedLocales()
    {
        if (!dir_.empty())
            std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    CraftedLocales(const CraftedLocales&) = delete;
    CraftedLocales& operator=(const CraftedLocales&) = delete;

    const std::string& Dir() const { return dir_; }

    // Compiles locale `name` whose decimal point is `point` (a symbolic name such as
    // "<U0030>") in `charset` (a one-byte charset: UTF-8 takes localedef a second);
    // false when localedef is missing or fails.
    bool Make(const std::string& name, const std::string& point, const std::string& charset = "ISO-8859-1") const
    {
        if (dir_.empty())
            return false;
        const std::string source = dir_ + "/" + name + ".src";
        std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                 "LC_NUMERIC\ndecimal_point \""
                              << point << "\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
        // -c: the other categories are missing on purpose (localedef then exits 1 with
        // warnings); whether the locale loads is what counts.
        std::system(("localedef -c -i '" + source + "' -f " + charset + " '" + dir_ + "/" + name +
                     "' >/dev/null 2>&1")
                        .c_str());
        const char* saved = std::getenv("LOCPATH");
        const std::string savedValue = saved ? saved : "";
        setenv("LOCPATH", dir_.c_str(), 1);
        const locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), nullptr);
        saved ? setenv("LOCPATH", savedValue.c_str(), 1) : unsetenv("LOCPATH");
        if (locale == nullptr)
            return false;
        freelocale(locale);
        return true;
    }

private:
    std::string dir_;
};

} // namespace wilks::test
