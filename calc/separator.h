// The user's decimal separator, from the locale environment.
#pragma once

namespace wilks {

// The decimal point of the named locale (for example "ru_RU.UTF-8" -> ','), when it is
// exactly one character; '.' when the locale cannot be loaded or its point is longer.
char DecimalSeparatorOfLocale(const char* localeName);

// The same for the locale the user's environment names for numbers: LC_ALL, then
// LC_NUMERIC, then LANG (the first that is set and not empty); '.' when none is.
char DecimalSeparatorFromEnvironment();

} // namespace wilks
