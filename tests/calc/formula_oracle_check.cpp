#include "formula_oracle_check.h"

#include "oracle_decimal.h"

#include <gtest/gtest.h>

#include <sstream>

namespace wilks::oracle {

OracleLifter LifterOf(const Case& c)
{
    OracleLifter l;
    l.formula = c.settings.formula;
    l.sex = c.sex;
    l.event = c.settings.event;
    l.equipment = c.settings.equipment;
    l.ageAdjusted = c.settings.ageAdjusted;
    l.age = c.settings.age;
    const mpq_class pound = Q("0.45359237");
    l.bodyWeight = Q(c.bodyWeight, c.separator);
    l.total = Q(c.total, c.separator);
    if (c.settings.units == Units::Pounds)
        l.bodyWeight *= pound;
    if (c.settings.totalUnits.value_or(c.settings.units) == Units::Pounds)
        l.total *= pound;
    return l;
}

std::string Describe(const Case& c)
{
    const ScoreSettings& s = c.settings;
    std::ostringstream out;
    out << NameOf(s.formula) << (s.units == Units::Pounds ? " lb" : " kg");
    if (s.totalUnits)
        out << " (total in " << (*s.totalUnits == Units::Pounds ? "lb" : "kg") << ")";
    out << (c.sex == kMen ? " men" : " women") << " event " << static_cast<int>(s.event) << " equipment "
        << static_cast<int>(s.equipment);
    if (s.ageAdjusted || s.formula == Formula::McCulloch)
        out << " age " << (s.age ? std::to_string(s.age->years) + (s.age->half ? ".5" : "") : "none");
    out << " body weight '" << c.bodyWeight << "' total '" << c.total << "' precision " << c.precision
        << " separator '" << c.separator << "'";
    return out.str();
}

bool Check(const Case& c, FastPathCounts* counts)
{
    const std::optional<std::string> expected = OracleScoreText(LifterOf(c), c.precision, c.separator);
    const FormulaScore got = ScoreWithFormula(c.settings, c.sex, c.bodyWeight, c.total, c.precision, c.separator);
    bool match = expected ? got.outcome == Outcome::Score && got.scoreText == *expected
                          : got.outcome == Outcome::OutOfRange;
    EXPECT_TRUE(match) << Describe(c) << ": ScoreWithFormula gave '" << got.scoreText << "' (outcome "
                       << static_cast<int>(got.outcome) << "), the oracle '" << expected.value_or("no score") << "'";
    if (c.settings.formula == Formula::Wilks || !expected)
        return match;

    DecimalValue bodyWeight, total;
    if (!TryReadExactDecimal(c.bodyWeight, c.separator, bodyWeight) ||
        !TryReadExactDecimal(c.total, c.separator, total)) {
        ADD_FAILURE() << Describe(c) << ": a text the reader refuses";
        return false;
    }
    const std::string exact =
        ExactScoreText(c.settings, c.sex, bodyWeight, total, c.precision, c.separator, ScorePath::ExactOnly);
    const std::string fast =
        ExactScoreText(c.settings, c.sex, bodyWeight, total, c.precision, c.separator, ScorePath::FastOnly);
    EXPECT_EQ(exact, *expected) << Describe(c) << ": the exact path alone";
    EXPECT_TRUE(fast.empty() || fast == *expected)
        << Describe(c) << ": the fast path alone gave '" << fast << "', the oracle '" << *expected << "'";
    if (counts != nullptr) {
        FastPathCount& count = (*counts)[c.settings.formula];
        ++count.asked;
        count.declined += fast.empty();
    }
    return match && exact == *expected && (fast.empty() || fast == *expected);
}

std::string Generator::Decimal(int low, int high, int places, char separator)
{
    std::string text = std::to_string(low + Below(high - low + 1));
    if (places > 0) {
        text.push_back(separator);
        for (int i = 0; i < places; ++i)
            text.push_back(static_cast<char>('0' + Below(10)));
    }
    return text;
}

std::string Generator::Digits(int n)
{
    std::string text(1, static_cast<char>('1' + Below(9)));
    for (int i = 1; i < n; ++i)
        text.push_back(static_cast<char>('0' + Below(10)));
    return text;
}

ScoreSettings Generator::Settings(Formula formula)
{
    ScoreSettings s;
    s.formula = formula;
    static constexpr Event kEvents[] = {Event::FullPower, Event::Bench, Event::Squat, Event::Deadlift};
    s.event = kEvents[Below(formula == Formula::IpfGl ? 2 : 4)];
    s.equipment = Below(2) ? Equipment::Equipped : Equipment::Raw;
    return s;
}

Age Generator::RandomAge()
{
    Age age;
    age.years = Below(201);
    age.half = age.years < 200 && Below(4) == 0;
    return age;
}

} // namespace wilks::oracle
