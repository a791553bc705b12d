// Where the scorer's decimal separator came from, in words, for its hint.
#pragma once

#include <string>

namespace batch {

// How the locale environment decided the separator, the same way as
// wilks::DecimalSeparatorFromEnvironment: "the locale's, LANG=ru_RU.UTF-8" when the locale
// named there gave it, otherwise "the default" and why the locale's was not used (none is
// named, it is not installed, its point is unusable). A variable's value is escaped.
// Throws std::bad_alloc when memory runs out, also while loading the locale.
std::string LocaleSeparatorOrigin();

} // namespace batch
