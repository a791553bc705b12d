// The rules of places on small meets decided by hand: ties at the score decided by body
// weight, shared places, the row order, groups, and the search for the total that leads.
#include "places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace batch {
namespace {

struct Lifter {
    std::uint32_t group;
    int score, weight; // what is compared, and the body weight
};

// "3 weight 11": the place, how its tie was decided and the lines of the others in it.
std::vector<std::string> Places(const std::vector<Lifter>& lifters, TieRule rule)
{
    const auto compare = [](int a, int b) { return a < b ? -1 : a > b ? 1 : 0; };
    const Placings placings = Place(
        lifters.size(), [&](std::size_t i) { return lifters[i].group; },
        [](std::size_t i) { return 10 + i; }, // lines 10, 11, ...
        [&](std::size_t a, std::size_t b) { return compare(lifters[a].score, lifters[b].score); },
        [&](std::size_t a, std::size_t b) { return compare(lifters[a].weight, lifters[b].weight); }, rule);
    std::vector<std::string> texts;
    for (const std::uint32_t place : placings.places)
        texts.push_back(std::to_string(place));
    static const char* decided[] = {"", " weight", " shared", " order"};
    for (const Tie& tie : placings.ties) {
        std::string& text = texts[tie.contender];
        text += decided[static_cast<int>(tie.decided)];
        const TieRun& run = placings.runs[tie.run];
        for (const std::uint64_t line : OthersOf(run, 10 + tie.contender, 3).lines)
            text += " " + std::to_string(line);
    }
    return texts;
}

TEST(Places, ByHand)
{
    const struct {
        const char* name;
        std::vector<Lifter> lifters;
        TieRule rule;
        std::vector<std::string> expected;
    } rows[] = {
        {"no ties", {{0, 500, 80}, {0, 520, 90}, {0, 480, 70}}, TieRule::Share, {"2", "1", "3"}},
        {"a tie to the lighter", {{0, 500, 80}, {0, 500, 79}, {0, 510, 100}}, TieRule::Share,
         {"3 weight 11", "2 weight 10", "1"}},
        {"shared, the next skips", {{0, 500, 80}, {0, 500, 80}, {0, 490, 60}, {0, 510, 90}}, TieRule::Share,
         {"2 shared 11", "2 shared 10", "4", "1"}},
        {"by row order instead", {{0, 500, 80}, {0, 500, 80}, {0, 490, 60}}, TieRule::RowOrder,
         {"1 order 11", "2 order 10", "3"}},
        {"three tied: one lighter, two the same", {{0, 500, 80}, {0, 500, 70}, {0, 500, 80}}, TieRule::Share,
         {"2 shared 11 12", "1 weight 10 12", "2 shared 10 11"}},
        {"groups count apart", {{0, 500, 80}, {1, 400, 60}, {0, 520, 80}, {1, 450, 60}}, TieRule::Share,
         {"2", "2", "1", "1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Places(row.lifters, row.rule), row.expected);
    }
}

// A tie is kept once, however many are in it: its size, its first lines whatever the order
// of places, and every way it was decided; a status names three of the others and counts the
// rest, or all of them when there are four.
TEST(Places, LargeTieIsKeptOnce)
{
    std::vector<Lifter> lifters;
    for (int i = 0; i < 1000; ++i)
        lifters.push_back({0, 500, 100 - i % 3}); // lighter ones later: the order of places is not the lines'
    lifters.push_back({0, 400, 50});
    const auto compare = [](int a, int b) { return a < b ? -1 : a > b ? 1 : 0; };
    const Placings placings = Place(
        lifters.size(), [&](std::size_t i) { return lifters[i].group; }, [](std::size_t i) { return 10 + i; },
        [&](std::size_t a, std::size_t b) { return compare(lifters[a].score, lifters[b].score); },
        [&](std::size_t a, std::size_t b) { return compare(lifters[a].weight, lifters[b].weight); }, TieRule::Share);
    ASSERT_EQ(placings.runs.size(), 1u);
    const TieRun& run = placings.runs[0];
    EXPECT_EQ(run.size, 1000u);
    EXPECT_EQ(std::vector<std::uint64_t>(run.firstLines.begin(), run.firstLines.end()),
              (std::vector<std::uint64_t>{10, 11, 12, 13, 14}));
    // Every lifter shares its weight with others, and the three weights are told apart.
    EXPECT_EQ(run.decided, 1u << static_cast<int>(TieDecided::Shared) | 1u << static_cast<int>(TieDecided::ByBodyWeight));
    EXPECT_EQ(placings.ties.size(), 1000u);
    EXPECT_EQ(placings.places[2], 1u);   // weight 98, the lightest
    EXPECT_EQ(placings.places[1], 334u); // 99: after the 333 at 98
    EXPECT_EQ(placings.places[1000], 1001u);

    const OthersInTie first = OthersOf(run, 10, 3), third = OthersOf(run, 12, 3), last = OthersOf(run, 1009, 3);
    EXPECT_EQ(first.lines, (std::vector<std::uint64_t>{11, 12, 13}));
    EXPECT_EQ(first.more, 996u);
    EXPECT_EQ(third.lines, (std::vector<std::uint64_t>{10, 11, 13}));
    EXPECT_EQ(last.lines, (std::vector<std::uint64_t>{10, 11, 12}));
    EXPECT_EQ(last.more, 996u);

    TieRun five;
    five.size = 5;
    five.firstLines = {2, 3, 4, 5, 6};
    EXPECT_EQ(OthersOf(five, 4, 3).lines, (std::vector<std::uint64_t>{2, 3, 5, 6}));
    EXPECT_EQ(OthersOf(five, 4, 3).more, 0u);
}

TEST(Places, SmallestAheadAgreesWithCountingUp)
{
    for (std::uint64_t threshold : {1u, 2u, 3u, 7u, 8u, 9u, 100u, 1000u, 4097u}) {
        for (std::uint64_t below : {0u, 1u, 5u}) {
            if (below >= threshold)
                continue;
            int asked = 0;
            const auto ahead = [&](std::uint64_t k) {
                ++asked;
                return k >= threshold;
            };
            EXPECT_EQ(SmallestAhead(below, 1000000, ahead), threshold) << threshold << " from " << below;
            EXPECT_LE(asked, 64);
        }
    }
    EXPECT_EQ(SmallestAhead(3, 50, [](std::uint64_t) { return false; }), std::nullopt);
    EXPECT_EQ(SmallestAhead(3, 50, [](std::uint64_t k) { return k >= 50; }), 50u);
}

} // namespace
} // namespace batch
