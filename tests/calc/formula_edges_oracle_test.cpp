// The exact formulas against the oracle where their definitions change: every piece's edge
// and every clamp with one step of the last digit either side, the zero rules, ages at
// every edge of the age table, and numbers at the ends of what the reader takes. First the
// oracle itself against the published checks, so that it is known to compute what the
// federations publish.
#include "formula_oracle_check.h"
#include "oracle_decimal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace wilks::oracle {
namespace {

OracleLifter Lifter(Formula formula, int sex, const mpq_class& bodyWeight, const mpq_class& total,
                    Event event = Event::FullPower, Equipment equipment = Equipment::Raw)
{
    OracleLifter l;
    l.formula = formula;
    l.sex = sex;
    l.event = event;
    l.equipment = equipment;
    l.bodyWeight = bodyWeight;
    l.total = total;
    return l;
}

TEST(FormulaOracleItself, GivesThePublishedChecks)
{
    const mpq_class poundsPerKilogram = Q("2.20462262");
    const struct {
        OracleLifter lifter;
        int precision;
        const char* expected;
    } rows[] = {
        {Lifter(Formula::Wilks2020, kMen, 100, 1), 4, "0.7294"},
        {Lifter(Formula::Wilks2020, kMen, Q("200.95"), 1), 4, "0.6122"},
        {Lifter(Formula::Wilks2020, kWomen, 100, 1), 4, "1.0525"},
        {Lifter(Formula::Wilks2020, kWomen, 56, Q("612.5")), 2, "847.27"},
        {Lifter(Formula::Wilks2020, kMen, Q("121.9"), 1085), 2, "736.18"},
        {Lifter(Formula::Wilks2020, kMen, Q("80.5"), 700), 2, "571.27"},
        {Lifter(Formula::Wilks2020, kWomen, Q("62.15"), 400), 2, "515.79"},
        {Lifter(Formula::IpfPoints, kMen, 93, Q("777.5")), 2, "741.32"},
        {Lifter(Formula::IpfPoints, kWomen, 73, Q("337.5")), 2, "546.67"},
        {Lifter(Formula::SchwartzMalone, kMen, 93, 500), 2, "287.15"},
        {Lifter(Formula::SchwartzMalone, kWomen, 74, 500), 2, "364.40"},
        {Lifter(Formula::SchwartzMalone, kMen, 94 / poundsPerKilogram, 1), 4, "1.2124"},
        {Lifter(Formula::SchwartzMalone, kMen, 110 / poundsPerKilogram, 1), 4, "0.9991"},
        {Lifter(Formula::SchwartzMalone, kMen, 162 / poundsPerKilogram, 1), 4, "0.6753"},
        {Lifter(Formula::SchwartzMalone, kMen, 220 / poundsPerKilogram, 1), 4, "0.5545"},
        {Lifter(Formula::SchwartzMalone, kMen, 288 / poundsPerKilogram, 1), 4, "0.5142"},
        {Lifter(Formula::SchwartzMalone, kMen, 316 / poundsPerKilogram, 1), 4, "0.4998"},
        {Lifter(Formula::SchwartzMalone, kMen, 337 / poundsPerKilogram, 1), 4, "0.4901"},
        {Lifter(Formula::SchwartzMalone, kMen, 343 / poundsPerKilogram, 1), 4, "0.4874"},
        {Lifter(Formula::SchwartzMalone, kMen, 344 / poundsPerKilogram, 1), 4, "0.4870"},
        {Lifter(Formula::SchwartzMalone, kMen, 348 / poundsPerKilogram, 1), 4, "0.4854"},
        {Lifter(Formula::Glossbrenner, kMen, 100, 1000), 2, "581.27"},
        {Lifter(Formula::Glossbrenner, kWomen, 60, 500), 2, "492.53"},
        {Lifter(Formula::Glossbrenner, kMen, Q("100.7"), 180, Event::Bench), 2, "104.33"},
        {Lifter(Formula::Dots, kMen, Q("100.7"), 180, Event::Bench), 2, "110.46"},
        {Lifter(Formula::IpfGl, kMen, Q("100.7"), 180, Event::Bench), 2, "82.19"},
        {Lifter(Formula::IpfGl, kMen, Q("92.04"), 1035, Event::FullPower, Equipment::Equipped), 2, "112.85"},
        {Lifter(Formula::IpfGl, kWomen, Q("70.50"), Q("122.5"), Event::Bench), 2, "96.78"},
        {Lifter(Formula::Nasa, kMen, 90, 500), 2, "6.25"},
        {Lifter(Formula::Ah, kMen, 32, 1), 6, "1.472993"},
        {Lifter(Formula::Ah, kMen, 60, 1), 6, "1.064247"},
        {Lifter(Formula::Ah, kMen, 100, 1), 6, "0.846200"},
        {Lifter(Formula::Ah, kMen, 157, 1), 6, "0.705240"},
        {Lifter(Formula::Ah, kWomen, 28, 1), 6, "1.417245"},
        {Lifter(Formula::Ah, kWomen, 70, 1), 6, "0.915248"},
        {Lifter(Formula::Ah, kWomen, 112, 1), 6, "0.757731"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(OracleScoreText(row.lifter, row.precision, '.'), row.expected)
            << NameOf(row.lifter.formula) << " " << row.lifter.bodyWeight.get_d() << " " << row.lifter.total.get_d();
}

// Where each formula changes, in kilograms: clamps, pieces and zero rules' thresholds.
const std::map<Formula, std::vector<const char*>> kEdges = {
    {Formula::Dots, {"40", "150", "210"}},
    {Formula::McCulloch, {"40", "150", "210"}},
    {Formula::Wilks2020, {"40", "150.95", "200.95"}},
    {Formula::IpfGl, {"35"}},
    {Formula::IpfPoints, {"40"}},
    {Formula::SchwartzMalone, {"29.24", "40", "126", "136", "146", "156", "166"}},
    {Formula::Glossbrenner, {"26.51", "29.24", "40", "106.3", "126", "136", "146", "153.05", "154.53", "156", "166",
                             "201.9"}},
    {Formula::Reshel, {"40", "50", "118.75", "174.75"}},
    {Formula::Nasa, {"30"}},
    {Formula::Ah, {"28", "32", "112", "157"}},
};

// Each edge exactly (also spelt otherwise), one step of a ninth place and of a thirtieth
// either side; in pounds the texts nearest it at 30 and at 10 digits, both sides.
TEST(FormulaOracle, PieceEdgesAndClamps)
{
    Generator g(Seed(70));
    const mpq_class pound = Q("0.45359237");
    for (const auto& [formula, edges] : kEdges)
        for (const char* edge : edges) {
            const mpq_class b = Q(edge);
            std::vector<std::pair<std::string, Units>> weights;
            const mpq_class nearby[] = {b, b - PowerOfTen(-9), b + PowerOfTen(-9), b - PowerOfTen(-30),
                                        b + PowerOfTen(-30)};
            for (const mpq_class& w : nearby)
                weights.push_back({PlainText(w, '.'), Units::Kilograms});
            weights.push_back({PlainText(b * 100, '.') + "E-2", Units::Kilograms});
            for (int digits : {30, 10}) {
                const std::string near = DecimalText(b / pound, digits);
                const mpq_class step = LastDigitStep(b / pound, 0, digits);
                weights.push_back({near, Units::Pounds});
                weights.push_back({DecimalText(Q(near) + (Q(near) * pound < b ? step : -step), digits + 2),
                                   Units::Pounds});
            }
            for (const auto& [weight, units] : weights)
                for (int sex : {kMen, kWomen})
                    for (const char* total : {"1", "", "-317.5"}) {
                        Case c;
                        c.settings = g.Settings(formula);
                        c.settings.units = units;
                        c.sex = sex;
                        c.bodyWeight = weight;
                        c.total = *total != '\0' ? total : g.Decimal(100, 1000, 1, '.');
                        c.precision = g.Below(11);
                        if (formula == Formula::McCulloch)
                            c.settings.age = g.RandomAge();
                        if (!Check(c))
                            return;
                    }
        }
}

// Every age at an edge of the table, and "n.5" either side of 30, read by ReadAge as the
// published rule reads them; then every score age-adjusted with them, Wilks's 80-bit score
// included (its body weight range too).
TEST(FormulaOracle, AgesAtEveryTableEdge)
{
    const char* ages[] = {"0",    "4",    "4.5",  "5",    "12.5", "13",  "13.5", "14",   "21.5", "22",
                          "22.5", "23",   "28.5", "29",   "29.5", "30",  "30.5", "31",   "39.5", "40",
                          "40.5", "41",   "41.5", "99.5", "100",  "100.5", "101", "150.5", "199.5", "200",
                          "-0",   "4E1",  " 41 ", "0.5",  "41.50", "4.05E1", "0035"};
    for (const char* text : ages) {
        const std::optional<Age> age = ReadAge(text, '.');
        ASSERT_TRUE(age.has_value()) << text;
        const std::optional<Age> expected = OracleReadAge(text, '.');
        EXPECT_EQ(age->years, expected->years) << text;
        EXPECT_EQ(age->half, expected->half) << text;
        const Rational& coefficient = AgeCoefficient(age).exact;
        const mpq_class value =
            Ratio(mpz_class(coefficient.Numerator().ToDigits()), mpz_class(coefficient.Denominator().ToDigits()));
        EXPECT_EQ(coefficient.IsNegative() ? mpq_class(-value) : value, OracleAgeCoefficient(age)) << text;
    }
    for (const char* refused : {"-1", "200.5", "201", "35.25", "35.4", "1e3", "0.25", "-0.5", "199.6"})
        EXPECT_FALSE(ReadAge(refused, '.').has_value()) << refused;
    EXPECT_TRUE(ReadAge("40#5", '#').has_value());

    Generator g(Seed(80));
    std::vector<Formula> formulas(std::begin(kExactFormulas), std::end(kExactFormulas));
    formulas.push_back(Formula::Wilks);
    for (const char* text : ages)
        for (Formula formula : formulas)
            for (int i = 0; i < 6; ++i) {
                Case c;
                c.settings = g.Settings(formula);
                c.settings.ageAdjusted = true;
                c.settings.age = ReadAge(text, '.');
                c.sex = g.Below(2);
                c.bodyWeight = g.Decimal(i == 0 ? 20 : 40, i == 0 ? 220 : 140, g.Below(3), '.');
                c.total = g.Decimal(50, 1000, g.Below(3), '.');
                c.precision = g.Below(11);
                if (i == 1) {
                    c.settings.units = Units::Pounds;
                    c.bodyWeight = g.Decimal(90, 300, 1, '.');
                }
                if (!Check(c))
                    return;
            }
    // No age: the coefficient 1, whether age-adjusted or McCulloch.
    for (Formula formula : formulas) {
        Case c{g.Settings(formula), kWomen, "63.5", "412.5", 4, ','};
        c.bodyWeight = "63,5";
        c.total = "412,5";
        c.settings.ageAdjusted = true;
        if (!Check(c))
            return;
    }
}

// The zero rules and the ends of what the reader takes: zero and negative weights and
// totals, huge and tiny ones, long and odd spellings, in both units.
TEST(FormulaOracle, ZeroRulesAndExtremes)
{
    const char* bodyWeights[] = {"40", "39.99999999999999999999999", "29.99999999999999999999", "30", "35",
                                 "34.9999999999999999999", "0", "-0", "0.000", "-82.5", "1e-30", "1e4000", "1E-4000",
                                 "82.123456789012345678901234567890123456789012345678901234567890"};
    const char* totals[] = {"600", "-600", "0", "-0", "1e4931", "-1.18e4932", "1e-4999", "0.00000000000000000001234",
                            "123456789012345678901234567890.123456789"};
    Generator g(Seed(40));
    for (Formula formula : kExactFormulas)
        for (const char* bodyWeight : bodyWeights)
            for (const char* total : totals)
                for (int sex : {kMen, kWomen})
                    for (Units units : {Units::Kilograms, Units::Pounds}) {
                        Case c{g.Settings(formula), sex, bodyWeight, total, g.Below(11), '.'};
                        c.settings.units = units;
                        if (formula == Formula::McCulloch || g.Below(4) == 0) {
                            c.settings.ageAdjusted = formula != Formula::McCulloch;
                            c.settings.age = g.RandomAge();
                        }
                        if (!Check(c))
                            return;
                    }
}

} // namespace
} // namespace wilks::oracle
