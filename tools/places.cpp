#include "places.h"


namespace batch {

std::optional<std::uint64_t> SmallestAhead(std::uint64_t below, std::uint64_t most,
                                           const std::function<bool(std::uint64_t)>& ahead)
{
    std::uint64_t low = below, gap = 1; // ahead(low) is false
    std::uint64_t high = below;
    for (;;) {
        high = most - low < gap ? most : low + gap;
        if (ahead(high))
            break;
        if (high == most)
            return std::nullopt;
        low = high;
        gap *= 2;
    }
    while (high - low > 1) { // ahead(high), not ahead(low)
        const std::uint64_t middle = low + (high - low) / 2;
        (ahead(middle) ? high : low) = middle;
    }
    return high;
}

} // namespace batch
