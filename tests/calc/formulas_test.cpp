// The exact formulas on every machine the core is built for (under wine, qemu and Node
// too): the published checks, an exact tie, the clamps and the zero cases. The MPFR
// oracle (formula_oracle_test) checks them on random and adversarial inputs.
#include "formulas.h"
#include "wilks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
        // IPF points' published checks; 0 below 40 kg, and where the formula goes below zero.
        {"ipf men raw", Settings(Formula::IpfPoints), kMen, "93", "777.5", 2, "741.32"},
        {"ipf women raw", Settings(Formula::IpfPoints), kWomen, "73", "337.5", 2, "546.67"},
        {"ipf below 40", Settings(Formula::IpfPoints), kMen, "39.99", "777.5", 2, "0.00"},
        {"ipf negative clipped", Settings(Formula::IpfPoints), kMen, "93", "10", 2, "0.00"},
        // A zero total scores nothing, where the sets' line is above 0 there too.
        {"ipf zero total", Settings(Formula::IpfPoints, Units::Kilograms, Event::Bench, Equipment::Equipped), kWomen,
         "60", "0", 4, "0.0000"},
        {"ipf zero total, heavy", Settings(Formula::IpfPoints), kWomen, "189.6057", "-0", 4, "0.0000"},
        // Schwartz/Malone's, Glossbrenner's and NASA's published checks; Schwartz's table in
        // pounds (94, 288, 316, 337, 343, 344 and 348 lb, each / 2.20462262 to 30 places).
        {"schwartz men", Settings(Formula::SchwartzMalone), kMen, "93", "500", 2, "287.15"},
        {"malone women", Settings(Formula::SchwartzMalone), kWomen, "74", "500", 2, "364.40"},
        {"schwartz 94 lb", Settings(Formula::SchwartzMalone), kMen, "42.637682815755560015074144526377", "1", 4, "1.2124"},
        {"schwartz 288 lb", Settings(Formula::SchwartzMalone), kMen, "130.634602669548949833418655570176", "1", 4, "0.5142"},
        {"schwartz 316 lb", Settings(Formula::SchwartzMalone), kMen, "143.335189040199542178334358195055", "1", 4, "0.4998"},
        {"schwartz 337 lb", Settings(Formula::SchwartzMalone), kMen, "152.860628818187486437021135163713", "1", 4, "0.4901"},
        {"schwartz 343 lb", Settings(Formula::SchwartzMalone), kMen, "155.582183040469756225217357154759", "1", 4, "0.4874"},
        {"schwartz 344 lb", Settings(Formula::SchwartzMalone), kMen, "156.035775410850134523250060819933", "1", 4, "0.4870"},
        {"schwartz 348 lb", Settings(Formula::SchwartzMalone), kMen, "157.85014489237164771538087548063", "1", 4, "0.4854"},
        {"schwartz zero body weight", Settings(Formula::SchwartzMalone), kMen, "0", "500", 2, "0.00"},
        {"glossbrenner men", Settings(Formula::Glossbrenner), kMen, "100", "1000", 2, "581.27"},
        {"glossbrenner women", Settings(Formula::Glossbrenner), kWomen, "60", "500", 2, "492.53"},
        {"glossbrenner men bench", Settings(Formula::Glossbrenner), kMen, "100.7", "180", 2, "104.33"},
        {"dots men bench", Settings(Formula::Dots), kMen, "100.7", "180", 2, "110.46"},
        {"gl men bench", Settings(Formula::IpfGl, Units::Kilograms, Event::Bench), kMen, "100.7", "180", 2, "82.19"},
        {"nasa", Settings(Formula::Nasa), kMen, "90", "500", 2, "6.25"},
        {"nasa below 30", Settings(Formula::Nasa), kWomen, "29.9", "500", 2, "0.00"},
        // AH's coefficient at the clamps and between them, a total of 1.
        {"ah men 32", Settings(Formula::Ah), kMen, "32", "1", 6, "1.472993"},
        {"ah men 60", Settings(Formula::Ah), kMen, "60", "1", 6, "1.064247"},
        {"ah men 100", Settings(Formula::Ah), kMen, "100", "1", 6, "0.846200"},
        {"ah men 157", Settings(Formula::Ah), kMen, "157", "1", 6, "0.705240"},
        {"ah men clamped above", Settings(Formula::Ah), kMen, "300", "1", 6, "0.705240"},
        {"ah women 28", Settings(Formula::Ah), kWomen, "28", "1", 6, "1.417245"},
        {"ah women 70", Settings(Formula::Ah), kWomen, "70", "1", 6, "0.915248"},
        {"ah women 112", Settings(Formula::Ah), kWomen, "112", "1", 6, "0.757731"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const FormulaScore score = ScoreWithFormula(row.settings, row.sex, row.bodyWeight, row.total, row.precision, '.');
        EXPECT_EQ(score.outcome, Outcome::Score);
        EXPECT_EQ(score.scoreText, row.expected);
        // Each path alone gives the same text (the fast one may leave it to the exact one).
        DecimalValue bodyWeight, total;
        ASSERT_TRUE(TryReadExactDecimal(row.bodyWeight, '.', bodyWeight));
        ASSERT_TRUE(TryReadExactDecimal(row.total, '.', total));
        EXPECT_EQ(ExactScoreText(row.settings, row.sex, bodyWeight, total, row.precision, '.', ScorePath::ExactOnly),
                  row.expected);
        const std::string fast =
            ExactScoreText(row.settings, row.sex, bodyWeight, total, row.precision, '.', ScorePath::FastOnly);
        if (!fast.empty())
            EXPECT_EQ(fast, row.expected);
    }
}

// The age coefficients at the table's edges, "n.5" and no age; McCulloch (DOTS x the
// coefficient) and an age-adjusted Wilks, each the exact product rounded once.
TEST(Formulas, AgeCoefficients)
{
    const struct {
        const char* age;
        const char* coefficient; // an age of "" is none
    } rows[] = {
        {"0", "0"},       {"4", "0"},       {"5", "1.73"},    {"13", "1.28"},   {"14", "1.23"},
        {"22", "1.01"},   {"23", "1"},      {"40", "1"},      {"41", "1.010"},  {"60", "1.340"},
        {"100", "3.154"}, {"101", "3.154"}, {"200", "3.154"}, {"22.5", "1"},    {"29.5", "1"},
        {"13.5", "1.23"}, {"30.5", "1"},    {"40.5", "1"},    {"41.5", "1.010"}, {"", "1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.age);
        std::optional<Age> age;
        if (row.age[0] != '\0') {
            age = ReadAge(row.age, '.');
            ASSERT_TRUE(age.has_value());
        }
        EXPECT_EQ(AgeCoefficient(age).exact, Rational::FromText(row.coefficient));
    }
    for (const char* refused : {"-1", "200.5", "201", "35.25", "35.4", "x", "", "1e3"})
        EXPECT_FALSE(ReadAge(refused, '.').has_value()) << refused;
    EXPECT_EQ(ReadAge("35,5", ',')->years, 35);
    EXPECT_TRUE(ReadAge("35,5", ',')->half);
    EXPECT_EQ(ReadAge(" 4E1 ", '.')->years, 40);

    ScoreSettings mcculloch = Settings(Formula::McCulloch);
    mcculloch.age = ReadAge("55", '.');
    EXPECT_EQ(ScoreWithFormula(mcculloch, kMen, "100", "600", 4, '.').scoreText, "452.4041"); // 369.3095... x 1.225
    mcculloch.age.reset();
    EXPECT_EQ(ScoreWithFormula(mcculloch, kMen, "100", "600", 4, '.').scoreText,
              ScoreWithFormula(Settings(Formula::Dots), kMen, "100", "600", 4, '.').scoreText);
    ScoreSettings wilks = Settings(Formula::Wilks);
    wilks.ageAdjusted = true;
    wilks.age = ReadAge("41", '.');
    EXPECT_EQ(ScoreWithFormula(wilks, kMen, "100", "700", 4, '.').scoreText, "430.2725"); // 426.0124... x 1.01
    wilks.age = ReadAge("3", '.');
    EXPECT_EQ(ScoreWithFormula(wilks, kMen, "100", "700", 4, '.').scoreText, "0.0000");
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

// The exact order of two lifters' scores, as a ranking compares them.
TEST(Formulas, ScoresComparedExactly)
{
    const auto input = [](Formula formula, int sex, const char* bodyWeight, const char* total) {
        ScoreInput in;
        in.settings = Settings(formula);
        in.sexIndex = sex;
        EXPECT_TRUE(TryReadExactDecimal(bodyWeight, '.', in.bodyWeight));
        EXPECT_TRUE(TryReadExactDecimal(total, '.', in.total));
        return in;
    };
    const struct {
        const char* name;
        ScoreInput a, b;
        int expected;
    } rows[] = {
        {"the same lifter", input(Formula::IpfGl, kMen, "93", "700"), input(Formula::IpfGl, kMen, "93", "700"), 0},
        {"a hair more", input(Formula::IpfGl, kMen, "93", "700"),
         input(Formula::IpfGl, kMen, "93", "700.0000000000000000000000000001"), -1},
        {"a hair lighter", input(Formula::IpfPoints, kMen, "92.999999999999999999999999", "700"),
         input(Formula::IpfPoints, kMen, "93", "700"), 1},
        {"both clamped: exactly equal", input(Formula::Dots, kWomen, "30", "400"),
         input(Formula::Dots, kWomen, "39.5", "400"), 0},
        {"an exact DOTS tie against its neighbour", input(Formula::Dots, kMen, "100", "649.8615844326879"),
         input(Formula::Dots, kMen, "100", "649.8615844326878"), 1},
        {"men against women", input(Formula::Glossbrenner, kMen, "100", "700"),
         input(Formula::Glossbrenner, kWomen, "60", "450"), -1},
        {"Wilks: the model's values", input(Formula::Wilks, kMen, "100", "700"),
         input(Formula::Wilks, kMen, "100.0000000000000000000000001", "700"), 0},
        {"Wilks out of range counts as 0", input(Formula::Wilks, kMen, "20", "700"),
         input(Formula::Wilks, kMen, "100", "1"), -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CompareScores(row.a, row.b), row.expected);
        EXPECT_EQ(CompareScores(row.b, row.a), -row.expected);
    }
}

} // namespace
} // namespace wilks
