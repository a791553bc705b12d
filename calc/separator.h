// The user's decimal separator, from the locale environment.
#pragma once

namespace wilks {

// Whether `c` can stand between the digits of a number without being read as part of it
// or breaking a line of text: one printable ASCII character other than a digit, a sign,
// E or e. Blanks, control characters and bytes above 127 are refused.
bool IsUsableDecimalSeparator(char c);

#ifndef _WIN32
// The decimal point of the named locale (for example "ru_RU.UTF-8" -> ','), when it is
// exactly one usable character (see above); '.' when the locale cannot be loaded or its
// point is longer or unusable.
char DecimalSeparatorOfLocale(const char* localeName);
#endif

// The same for the locale the user's environment names for numbers: LC_ALL, then
// LC_NUMERIC, then LANG (the first that is set and not empty); '.' when none is.
// On Windows: LOCALE_SDECIMAL of the thread's locale, into room for one character.
// Either way an unusable point gives '.'.
char DecimalSeparatorFromEnvironment();

// Read again after the system announced a change of the user's settings. On Windows the
// thread's locale is first set to the user's default; elsewhere this is the same read.
char DecimalSeparatorAfterSettingsChange();

} // namespace wilks
