// The user's decimal separator, from the locale environment.
#pragma once

namespace wilks {

#ifndef _WIN32
// The decimal point of the named locale (for example "ru_RU.UTF-8" -> ','), when it is
// exactly one character; '.' when the locale cannot be loaded or its point is longer.
char DecimalSeparatorOfLocale(const char* localeName);
#endif

// The same for the locale the user's environment names for numbers: LC_ALL, then
// LC_NUMERIC, then LANG (the first that is set and not empty); '.' when none is.
// On Windows: LOCALE_SDECIMAL of the thread's locale, into room for one character.
char DecimalSeparatorFromEnvironment();

// Read again after the system announced a change of the user's settings. On Windows the
// thread's locale is first set to the user's default; elsewhere this is the same read.
char DecimalSeparatorAfterSettingsChange();

} // namespace wilks
