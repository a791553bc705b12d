// The places of a best-lifter award, by these rules, in the order they decide:
//
//  1. Only lifters with a score are placed. A row without one (its numbers unreadable, the
//     row malformed, the formula's range or category refused) or marked in the table's own
//     place column as out of the competition (DQ, DD, NS or G) gets no place and moves no
//     one else's.
//  2. Places are counted within a group: the rows whose grouping columns hold the same
//     values. The higher score is ahead. What is compared is the score as printed, at the
//     precision asked (what the protocol shows and the rule books speak of), or, asked for,
//     its exact value.
//  3. Equal at what is compared: the lighter lifter is ahead (body weights compared
//     exactly, in kilograms).
//  4. Still equal: the lifters share the place ("2" for both, the next is "4"), or, asked
//     for, the earlier row is ahead.
//
// Every tie at what is compared is named, whichever rule then decided it. A tie is kept once,
// as the run of contenders it is in the order of places, with its size and first lines, so a
// tie of a hundred thousand lifters (all of them zero, say) costs what a tie of two does.
//
// The scorer and the page's binding both place by this file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace batch {

enum class TieRule { Share, RowOrder };
enum class TieDecided { No, ByBodyWeight, Shared, ByRowOrder };

// A tie at what is compared: how many contenders are in it, the lines of the first few of
// them, ascending, and how it was decided (1 << TieDecided, for each way it was).
struct TieRun {
    static constexpr std::size_t kLinesKept = 5;
    std::size_t size = 0;
    std::array<std::uint64_t, kLinesKept> firstLines{};
    unsigned decided = 0;
    std::size_t LinesKept() const { return std::min(size, kLinesKept); }
};

// A contender in a tie: how the tie was decided for it, and which tie it is.
struct Tie {
    std::size_t contender = 0;
    TieDecided decided = TieDecided::No;
    std::uint32_t run = 0; // in Placings::runs
};

struct Placings {
    std::vector<std::uint32_t> places; // one per contender, from 1
    std::vector<Tie> ties;             // the contenders in a tie, in the order of their indices
    std::vector<TieRun> runs;          // the ties, in the order of places
};

// The others in a contender's tie, on `line`, for its status: every one of them when there
// are at most `named` + 1, otherwise the first `named` and how many more.
struct OthersInTie {
    std::vector<std::uint64_t> lines;
    std::size_t more = 0;
};
inline OthersInTie OthersOf(const TieRun& run, std::uint64_t line, std::size_t named)
{
    OthersInTie others;
    const std::size_t count = run.size - 1;
    const std::size_t shown = count <= named + 1 ? count : named;
    for (std::size_t i = 0; i < run.LinesKept() && others.lines.size() < shown; ++i)
        if (run.firstLines[i] != line)
            others.lines.push_back(run.firstLines[i]);
    others.more = count - others.lines.size();
    return others;
}

// The contenders numbered from 0 in the order of the rules: group by group, the higher score
// first, then the lighter lifter, then the earlier line. `group(i)` is its group's number,
// `line(i)` where its row starts, `compareScores(i, j)` and `compareWeights(i, j)` -1, 0 or 1
// for what is compared and for the body weights.
template <class Group, class Line, class CompareScores, class CompareWeights>
std::vector<std::uint32_t> OrderOfPlaces(std::size_t count, Group group, Line line, CompareScores compareScores,
                                         CompareWeights compareWeights)
{
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (group(a) != group(b))
            return group(a) < group(b);
        if (const int score = compareScores(a, b); score != 0)
            return score > 0;
        if (const int weight = compareWeights(a, b); weight != 0)
            return weight < 0;
        return line(a) < line(b);
    });
    return order;
}

// The tie of the contenders order[first, end): its size and first lines.
template <class Line>
TieRun RunOf(const std::vector<std::uint32_t>& order, std::size_t first, std::size_t end, Line line)
{
    TieRun run;
    run.size = end - first;
    std::size_t kept = 0;
    for (std::size_t k = first; k < end; ++k) {
        const std::uint64_t at = static_cast<std::uint64_t>(line(order[k]));
        if (kept == TieRun::kLinesKept && at >= run.firstLines[kept - 1])
            continue;
        std::size_t i = kept < TieRun::kLinesKept ? kept++ : kept - 1;
        for (; i > 0 && run.firstLines[i - 1] > at; --i)
            run.firstLines[i] = run.firstLines[i - 1];
        run.firstLines[i] = at;
    }
    return run;
}

// The places of the contenders in that order (OrderOfPlaces, or a faster sort of the same
// order), and their ties.
template <class Group, class Line, class CompareScores, class CompareWeights>
Placings PlacesInOrder(const std::vector<std::uint32_t>& order, Group group, Line line, CompareScores compareScores,
                       CompareWeights compareWeights, TieRule rule)
{
    const std::size_t count = order.size();
    Placings result;
    result.places.resize(count);
    for (std::size_t first = 0; first < count;) {
        // One group: [first, end).
        std::size_t end = first + 1;
        while (end < count && group(order[end]) == group(order[first]))
            ++end;
        for (std::size_t i = first; i < end;) {
            // A run equal at what is compared: [i, tieEnd).
            std::size_t tieEnd = i + 1;
            while (tieEnd < end && compareScores(order[i], order[tieEnd]) == 0)
                ++tieEnd;
            if (tieEnd - i == 1) { // alone at its score, as most are
                result.places[order[i]] = static_cast<std::uint32_t>(i - first + 1);
                i = tieEnd;
                continue;
            }
            unsigned decided = 0;
            for (std::size_t k = i; k < tieEnd; ++k) {
                const bool sameWeightBefore = k > i && compareWeights(order[k - 1], order[k]) == 0;
                const bool sameWeightAfter = k + 1 < tieEnd && compareWeights(order[k], order[k + 1]) == 0;
                result.places[order[k]] = rule == TieRule::Share && sameWeightBefore
                                              ? result.places[order[k - 1]]
                                              : static_cast<std::uint32_t>(k - first + 1);
                Tie tie;
                tie.contender = order[k];
                tie.decided = !(sameWeightBefore || sameWeightAfter) ? TieDecided::ByBodyWeight
                              : rule == TieRule::Share              ? TieDecided::Shared
                                                                    : TieDecided::ByRowOrder;
                tie.run = static_cast<std::uint32_t>(result.runs.size());
                result.ties.push_back(tie);
                decided |= 1u << static_cast<int>(tie.decided);
                if (k > i && !sameWeightBefore) // two lifters of the tie told apart by body weight
                    decided |= 1u << static_cast<int>(TieDecided::ByBodyWeight);
            }
            result.runs.push_back(RunOf(order, i, tieEnd, line));
            result.runs.back().decided = decided;
            i = tieEnd;
        }
        first = end;
    }
    std::sort(result.ties.begin(), result.ties.end(),
              [](const Tie& a, const Tie& b) { return a.contender < b.contender; });
    return result;
}

template <class Group, class Line, class CompareScores, class CompareWeights>
Placings Place(std::size_t count, Group group, Line line, CompareScores compareScores, CompareWeights compareWeights,
               TieRule rule)
{
    return PlacesInOrder(OrderOfPlaces(count, group, line, compareScores, compareWeights), group, line, compareScores,
                         compareWeights, rule);
}

// The smallest whole k above `below` for which `ahead(k)` holds, ahead being false up to
// some k and true from there on (a score rises with the total); nothing when it is still
// false at `most`. Found by doubling the step from `below`, then halving the gap.
std::optional<std::uint64_t> SmallestAhead(std::uint64_t below, std::uint64_t most,
                                           const std::function<bool(std::uint64_t)>& ahead);

} // namespace batch
