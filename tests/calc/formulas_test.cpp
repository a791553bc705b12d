// The exact formulas on every machine the core is built for (under wine, qemu and Node
// too): the published checks, an exact tie, the clamps and the zero cases. The MPFR
// oracle (formula_oracle_test) checks them on random and adversarial inputs.
#include "formulas.h"
#include "wilks.h"

#include <gtest/gtest.h>

namespace wilks {
namespace {

ScoreSettings Settings(Formula formula, Units units = Units::Kilograms, Event event = Event::FullPower,
                       Equipment equipment = Equipment::Raw)
{
    ScoreSettings s;
    s.formula = formula;
    s.units = units;
    s.event = event;
    s.equipment = equipment;
    return s;
}

TEST(Formulas, PublishedChecksTiesClampsAndZeroCases)
{
    const struct {
        const char* name;
        ScoreSettings settings;
        int sex;
        const char *bodyWeight, *total;
        int precision;
        const char* expected;
    } rows[] = {
        // The published IPF GL checks.
        {"gl men equipped", Settings(Formula::IpfGl, Units::Kilograms, Event::FullPower, Equipment::Equipped), kMen,
         "92.04", "1035", 2, "112.85"},
        {"gl women raw bench", Settings(Formula::IpfGl, Units::Kilograms, Event::Bench, Equipment::Raw), kWomen,
         "70.50", "122.5", 2, "96.78"},
        // Wilks 2020's published checks: 600 / the polynomial (a total of 1), and lifters.
        {"wilks2020 men 100", Settings(Formula::Wilks2020), kMen, "100", "1", 4, "0.7294"},
        {"wilks2020 men 200.95", Settings(Formula::Wilks2020), kMen, "200.95", "1", 4, "0.6122"},
        {"wilks2020 women 100", Settings(Formula::Wilks2020), kWomen, "100", "1", 4, "1.0525"},
        {"wilks2020 women 56 / 612.5", Settings(Formula::Wilks2020), kWomen, "56", "612.5", 2, "847.27"},
        {"wilks2020 men 121.9 / 1085", Settings(Formula::Wilks2020), kMen, "121.9", "1085", 2, "736.18"},
        {"wilks2020 men 80.5 / 700", Settings(Formula::Wilks2020), kMen, "80.5", "700", 2, "571.27"},
        {"wilks2020 women 62.15 / 400", Settings(Formula::Wilks2020), kWomen, "62.15", "400", 2, "515.79"},
        {"wilks2020 clamped below", Settings(Formula::Wilks2020), kMen, "12", "1", 4, "1.3895"},
        {"wilks2020 clamped above", Settings(Formula::Wilks2020), kMen, "1e9", "1", 4, "0.6122"},
        {"wilks2020 zero body weight", Settings(Formula::Wilks2020), kMen, "-0", "600", 4, "0.0000"},
        // An exact tie: 649.8615844326879 x 500 / p(100) = 400.00005, half away from zero.
        {"dots tie", Settings(Formula::Dots), kMen, "100", "649.8615844326879", 4, "400.0001"},
        {"dots negative tie", Settings(Formula::Dots), kMen, "100", "-649.8615844326879", 4, "-400.0001"},
        {"dots one below the tie", Settings(Formula::Dots), kMen, "100", "649.8615844326878", 4, "400.0000"},
        {"dots zero total", Settings(Formula::Dots), kWomen, "60", "-0", 2, "0.00"},
        {"dots in pounds", Settings(Formula::Dots, Units::Pounds), kMen, "181.88", "1322.77", 4, "406.4362"},
        {"gl below 35", Settings(Formula::IpfGl), kMen, "34.999999999999999999999", "600", 4, "0.0000"},
        {"gl huge body weight", Settings(Formula::IpfGl), kMen, "1e4000", "600", 4, "50.0113"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const FormulaScore score = ScoreWithFormula(row.settings, row.sex, row.bodyWeight, row.total, row.precision, '.');
        EXPECT_EQ(score.outcome, Outcome::Score);
        EXPECT_EQ(score.scoreText, row.expected);
    }
}

TEST(Formulas, TextsAreReadAsTheCalculatorReadsThem)
{
    const ScoreSettings dots = Settings(Formula::Dots);
    for (const char* text : {"", "x", "1,5", "82.5 кг", "1e5000", "1e4933", "--1"}) {
        SCOPED_TRACE(text);
        const FormulaScore byWeight = ScoreWithFormula(dots, kMen, text, "600", 4, '.');
        EXPECT_EQ(byWeight.outcome, Outcome::NotANumber);
        EXPECT_FALSE(byWeight.hasBodyWeight);
        const FormulaScore byTotal = ScoreWithFormula(dots, kMen, "82.5", text, 4, '.');
        EXPECT_EQ(byTotal.outcome, Outcome::NotANumber);
        EXPECT_TRUE(byTotal.hasBodyWeight);
        EXPECT_EQ(byTotal.scoreText, "");
    }
    // The caller's separator, for reading and writing.
    EXPECT_EQ(ScoreWithFormula(dots, kMen, "82#5", "600", 4, '#').scoreText, "406#4356");
}

// Wilks keeps the 80-bit model: the calculator's text, its range complaint and overflow.
TEST(Formulas, WilksIsTheCalculatorsModel)
{
    const ScoreSettings wilks = Settings(Formula::Wilks);
    EXPECT_EQ(ScoreWithFormula(wilks, kMen, "100", "700", 4, '.').scoreText, "426.0124");
    EXPECT_EQ(ScoreWithFormula(wilks, kMen, "30", "700", 4, '.').outcome, Outcome::OutOfRange);
    EXPECT_EQ(ScoreWithFormula(wilks, kMen, "100", "3E4929", 4, '.').outcome, Outcome::Overflow);
    // In pounds: the kilograms' nearest extended values, 100 kg and 700 kg exactly.
    EXPECT_EQ(ScoreWithFormula(Settings(Formula::Wilks, Units::Pounds), kMen, "220.46226218487758072297380",
                               "1543.2358352941430650608166", 4, '.').scoreText,
              "426.0124");
}

} // namespace
} // namespace wilks
