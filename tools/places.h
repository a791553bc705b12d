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
// Every tie at what is compared is named, whichever rule then decided it: each of the tied
// rows lists the lines of the others.
//
// The scorer and the page's binding both place by this file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace batch {

enum class TieRule { Share, RowOrder };
enum class TieDecided { No, ByBodyWeight, Shared, ByRowOrder };

struct Contender {
    std::uint32_t group = 0; // the same number for the rows of one group
    std::uint64_t line = 0;  // where its row starts: the rows' order
};

struct Placing {
    std::uint64_t place = 0;              // 0: not placed
    TieDecided tie = TieDecided::No;      // how a tie at what is compared was decided
    std::vector<std::uint64_t> tiedWith;  // the lines of the others it tied with
};

// The contenders' placings, in their order. `compareScores(i, j)` and
// `compareBodyWeights(i, j)` give -1, 0 or 1 for contenders i and j (indices into
// `contenders`), what is compared and the weights; a higher score is ahead, a lower weight.
std::vector<Placing> Place(const std::vector<Contender>& contenders,
                           const std::function<int(std::size_t, std::size_t)>& compareScores,
                           const std::function<int(std::size_t, std::size_t)>& compareBodyWeights, TieRule rule);

// The smallest whole k above `below` for which `ahead(k)` holds, ahead being false up to
// some k and true from there on (a score rises with the total); nothing when it is still
// false at `most`. Found by doubling the step from `below`, then halving the gap.
std::optional<std::uint64_t> SmallestAhead(std::uint64_t below, std::uint64_t most,
                                           const std::function<bool(std::uint64_t)>& ahead);

} // namespace batch
