#include "errors.h"
#include "recalculation.h"
#include "wilks.h"

#include "with_separator.h"

#include <gtest/gtest.h>

#include <string>

namespace wilks {
namespace {

using test::WithSeparator;

struct CycleRow {
    int sex;
    const char* bodyWeight;
    const char* total;
    int precision;
    const char* score; // with "." as the separator
    std::string_view status;
};

TEST(Recalculate, DecidesBetweenAScoreAndTheThreeComplaints)
{
    const CycleRow rows[] = {
        {kMen, "", "", 4, "", kStatusNotANumber},
        {kMen, "100", "", 4, "", kStatusNotANumber},
        {kMen, "", "700", 4, "", kStatusNotANumber},
        {kMen, "abc", "3E4929", 4, "", kStatusNotANumber}, // the total is not even read
        {kMen, "34.99", "500", 4, "", kStatusMenRange},
        {kMen, "35", "500", 4, "803.2380", kStatusOk},
        {kMen, "205", "1000", 4, "531.7006", kStatusOk},
        {kMen, "205.01", "500", 4, "", kStatusMenRange},
        {kMen, "-100", "500", 4, "", kStatusMenRange},
        {kMen, "1E4932", "500", 4, "", kStatusMenRange},
        {kMen, "34.99", "x", 4, "", kStatusNotANumber}, // not a number beats out of range
        {kWomen, "29.99", "500", 4, "", kStatusWomenRange},
        {kWomen, "30", "100", 4, "166.1117", kStatusOk},
        {kWomen, "150", "500", 4, "384.7410", kStatusOk},
        {kWomen, "150.01", "500", 4, "", kStatusWomenRange},
        {kWomen, "180", "500", 4, "", kStatusWomenRange},
        {kMen, "180", "500", 4, "269.0866", kStatusOk},
        {kMen, "100", "700", 4, "426.0124", kStatusOk},
        {kMen, "100", "700", 0, "426", kStatusOk},
        {kMen, "100", "700", 10, "426.0123503347", kStatusOk},
        {kMen, "35", "750", 0, "1.2E3", kStatusOk},
        {kMen, "35", "750", 4, "1204.8570", kStatusOk},
        {kMen, "100", "0", 4, "0.0000", kStatusOk},
        {kMen, "100", "0", 0, "0", kStatusOk},
        {kMen, "100", "-700", 2, "-426.01", kStatusOk},
        {kMen, "100", "-0", 2, "0.00", kStatusOk},
        {kMen, "1E2", "7E2", 4, "426.0124", kStatusOk},
        {kMen, "100", "2.3794E4929", 4, "1.448077E4929", kStatusOk},
    };
    for (const CycleRow& row : rows)
        for (char separator : {'.', ',', '#'}) {
            SCOPED_TRACE(testing::Message() << row.sex << " '" << row.bodyWeight << "' '" << row.total << "' "
                                            << row.precision << " '" << separator << "'");
            const Recalculation r = Recalculate(row.sex, WithSeparator(row.bodyWeight, separator),
                                                WithSeparator(row.total, separator), row.precision, separator);
            EXPECT_EQ(r.scoreText, WithSeparator(row.score, separator));
            EXPECT_EQ(r.statusText, row.status);
        }
}

TEST(Recalculate, AFullStopIsNotANumberWhereTheSeparatorIsAComma)
{
    EXPECT_EQ(Recalculate(kMen, "82.5", "600", 4, ',').statusText, kStatusNotANumber);
    EXPECT_EQ(Recalculate(kMen, "82,5", "600", 4, ',').scoreText, "401,9439");
}

TEST(Recalculate, AnOverflowingTotalLeavesAsEOverflow)
{
    for (int sex : {kMen, kWomen})
        for (const char* total : {"3E4929", "-2.3795E4929", "1E4932"})
            EXPECT_THROW(Recalculate(sex, "100", total, 4, '.'), EOverflow) << sex << " " << total;
    const Evaluation e = Evaluate(kMen, "100", "3E4929", '.');
    EXPECT_EQ(e.outcome, Outcome::Overflow);
    EXPECT_TRUE(e.hasBodyWeight && e.hasTotal);
    EXPECT_FALSE(e.hasScore);
}

TEST(Recalculate, StatusTextsAreExactlyTheCalculatorsOwn)
{
    // "ОК" is Cyrillic O (U+041E) and K (U+041A), not Latin.
    EXPECT_EQ(kStatusOk, "\xD0\x9E\xD0\x9A");
    EXPECT_EQ(StatusText(Outcome::OutOfRange, kMen), "Для мужчин вес может быть от 35 до 205 кг.");
    EXPECT_EQ(StatusText(Outcome::OutOfRange, kWomen), "Для женщин вес может быть от 30 до 150 кг.");
    EXPECT_EQ(StatusText(Outcome::NotANumber, kMen), "Данные введены не полностью или неверно");
}

} // namespace
} // namespace wilks
