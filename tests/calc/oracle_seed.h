// The oracle tests' random seeds: fixed, so that a run repeats the last one, and moved by
// WILKS_ORACLE_SEED when it is set, for fresh cases on demand.
#pragma once

#include <cstdlib>

namespace wilks::oracle {

inline unsigned Seed(unsigned fixed)
{
    const char* text = std::getenv("WILKS_ORACLE_SEED");
    return text != nullptr && *text != '\0' ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) + fixed : fixed;
}

} // namespace wilks::oracle
