#include "places.h"

#include <algorithm>
#include <numeric>

namespace batch {

std::vector<Placing> Place(const std::vector<Contender>& contenders,
                           const std::function<int(std::size_t, std::size_t)>& compareScores,
                           const std::function<int(std::size_t, std::size_t)>& compareBodyWeights, TieRule rule)
{
    std::vector<Placing> placings(contenders.size());
    std::vector<std::size_t> order(contenders.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Group by group, best first: the higher score, then the lighter lifter, then the row.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (contenders[a].group != contenders[b].group)
            return contenders[a].group < contenders[b].group;
        if (const int score = compareScores(a, b); score != 0)
            return score > 0;
        if (const int weight = compareBodyWeights(a, b); weight != 0)
            return weight < 0;
        return contenders[a].line < contenders[b].line;
    });

    for (std::size_t first = 0; first < order.size();) {
        // One group: [first, end).
        std::size_t end = first + 1;
        while (end < order.size() && contenders[order[end]].group == contenders[order[first]].group)
            ++end;
        for (std::size_t i = first; i < end;) {
            // A run of contenders equal at what is compared: [i, tieEnd).
            std::size_t tieEnd = i + 1;
            while (tieEnd < end && compareScores(order[i], order[tieEnd]) == 0)
                ++tieEnd;
            for (std::size_t k = i; k < tieEnd; ++k) {
                Placing& p = placings[order[k]];
                const bool sameWeightBefore = k > i && compareBodyWeights(order[k - 1], order[k]) == 0;
                p.place = rule == TieRule::Share && sameWeightBefore ? placings[order[k - 1]].place : k - first + 1;
                for (std::size_t other = i; other < tieEnd; ++other)
                    if (other != k)
                        p.tiedWith.push_back(contenders[order[other]].line);
                std::sort(p.tiedWith.begin(), p.tiedWith.end());
            }
            // How each tie was decided: a weight of its own among the tied, or shared, or the row.
            for (std::size_t k = i; tieEnd - i > 1 && k < tieEnd; ++k) {
                const bool sameWeight = (k > i && compareBodyWeights(order[k - 1], order[k]) == 0) ||
                                        (k + 1 < tieEnd && compareBodyWeights(order[k], order[k + 1]) == 0);
                placings[order[k]].tie = !sameWeight                ? TieDecided::ByBodyWeight
                                         : rule == TieRule::Share ? TieDecided::Shared
                                                                  : TieDecided::ByRowOrder;
            }
            i = tieEnd;
        }
        first = end;
    }
    return placings;
}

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
