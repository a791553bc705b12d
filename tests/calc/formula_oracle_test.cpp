// Every exact formula against the oracle (formula_oracle.h) on realistic meets, on scores
// within 10^-30 of a rounding cut or exactly on one, and on texts of hundreds of digits;
// each case by the programs' path and by each path alone. Also two measurements printed
// for the README: how often the fast path leaves a realistic score to the exact one, and
// what a peer computing in doubles prints.
#include "formula_oracle_check.h"
#include "oracle_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace wilks::oracle {
namespace {

// A meet as the calculator sees it: body weights and totals with up to two places, in
// kilograms or pounds, at any precision and with any separator, sometimes age-adjusted.
Case RealisticCase(Generator& g, Formula formula, int precision)
{
    Case c;
    c.settings = g.Settings(formula);
    c.sex = g.Below(2);
    c.precision = precision;
    const bool singleLift = formula == Formula::IpfPoints && c.settings.event != Event::FullPower;
    const bool pounds = g.Below(4) == 0;
    c.settings.units = pounds ? Units::Pounds : Units::Kilograms;
    c.bodyWeight = pounds ? g.Decimal(66, 400, g.Below(3), '.') : g.Decimal(30, 180, g.Below(3), '.');
    c.total = singleLift ? g.Decimal(pounds ? 44 : 20, pounds ? 1000 : 450, g.Below(2), '.')
                         : g.Decimal(pounds ? 88 : 40, pounds ? 2400 : 1100, g.Below(2), '.');
    if (g.Below(10) == 0) // a table with the total in the other unit
        c.settings.totalUnits = pounds ? Units::Kilograms : Units::Pounds;
    if (formula == Formula::McCulloch || g.Below(5) == 0) {
        c.settings.ageAdjusted = formula != Formula::McCulloch;
        if (g.Below(5) != 0)
            c.settings.age = g.RandomAge();
    }
    if (g.Below(4) == 0) { // the separator is the caller's, whatever it is
        c.separator = g.Below(2) ? ',' : '#';
        for (std::string* text : {&c.bodyWeight, &c.total})
            for (char& ch : *text)
                if (ch == '.')
                    ch = c.separator;
    }
    return c;
}

TEST(FormulaOracle, RealisticMeets)
{
    Generator g(Seed(18));
    for (Formula formula : kExactFormulas)
        for (int i = 0; i < 8000; ++i)
            if (!Check(RealisticCase(g, formula, g.Below(11))))
                return;
}

// The fast path alone on realistic meets at 2 and 4 places: how often it leaves the
// rounding to the exact path (printed), every answer it gives checked.
TEST(FormulaOracle, FastPathDeclinesRarely)
{
    Generator g(Seed(19));
    for (int precision : {2, 4}) {
        FastPathCounts counts;
        for (Formula formula : kExactFormulas)
            for (int i = 0; i < 10000; ++i)
                if (!Check(RealisticCase(g, formula, precision), &counts))
                    return;
        for (const auto& [formula, count] : counts) {
            std::printf("fast path at %d places, %s: declined %d of %d\n", precision, NameOf(formula), count.declined,
                        count.asked);
            EXPECT_LT(count.declined * 100, count.asked) << NameOf(formula); // a fast path that still works
        }
    }
}

// A cut of the writer's grid near v, s = (2m + 1) step / 2, whose total s / slope is a
// terminating decimal: with slope = a / b in lowest terms, the odd part of a not divisible
// by 5 must divide 2m + 1. The smallest such cut from v's magnitude up, if any within
// 10^40.
std::optional<mpq_class> TieNear(const mpq_class& slope, const mpq_class& v, int precision)
{
    mpz_class odd = abs(slope.get_num());
    for (unsigned long p : {2ul, 5ul})
        while (mpz_divisible_ui_p(odd.get_mpz_t(), p))
            odd /= p;
    for (long e = DecimalExponent(v); e < 40; ++e) {
        const mpq_class bottom = PowerOfTen(e - 1);
        const mpq_class step = LastDigitStep(bottom, precision, precision + 3);
        const mpq_class unit = odd * step / 2; // the cuts wanted are odd multiples of it
        const mpq_class from = e == DecimalExponent(v) ? mpq_class(abs(v)) : bottom;
        mpz_class r;
        const mpq_class ratio = from / unit;
        mpz_cdiv_q(r.get_mpz_t(), ratio.get_num_mpz_t(), ratio.get_den_mpz_t());
        if (mpz_even_p(r.get_mpz_t()))
            ++r;
        const mpq_class s = r * unit;
        if (s < PowerOfTen(e))
            return v < 0 ? mpq_class(-s) : s;
    }
    return std::nullopt;
}

// The score put within 10^-30 of a cut of the rounding at its precision, or exactly on one:
// the total from the oracle for that score (exact where the score is rational, to 45
// digits otherwise), and for the rational formulas a cut whose total terminates: an exact tie.
TEST(FormulaOracle, NearAndOnRoundingCuts)
{
    Generator g(Seed(30));
    for (Formula formula : kExactFormulas) {
        int ties = 0, cases = 0;
        for (int i = 0; i < 1000; ++i, ++cases) {
            Case c;
            c.settings = g.Settings(formula);
            c.sex = g.Below(2);
            c.bodyWeight = g.Decimal(20, 200, g.Below(4), '.');
            c.precision = g.Below(11);
            if (formula == Formula::McCulloch || g.Below(4) == 0) {
                c.settings.ageAdjusted = formula != Formula::McCulloch;
                c.settings.age = g.RandomAge();
            }
            OracleLifter lifter = LifterOf(Case{c.settings, c.sex, c.bodyWeight, "1", c.precision, '.'});
            // A score of any size, mostly of 2 to 5 whole digits, then the cut above it.
            mpq_class v = Q(g.Decimal(1, 999, 6, '.')) * PowerOfTen(g.Below(6) == 0 ? g.Below(30) - 10 : g.Below(3));
            if (g.Below(2) && formula != Formula::IpfPoints)
                v = -v;
            mpq_class target = CutAbove(v, c.precision, c.precision + 3);
            const int nudge = g.Below(3) - 1;
            target += nudge * PowerOfTen(-30 - g.Below(5));
            const std::optional<mpq_class> slope = OracleExactScore(lifter);
            std::optional<mpq_class> tie;
            if (nudge == 0 && slope && *slope != 0 && ProportionalToTotal(formula))
                tie = TieNear(*slope, v, c.precision);
            if (tie) {
                lifter.total = *tie / *slope;
                c.total = DecimalText(lifter.total, 45);
                ties += IsTerminating(lifter.total) && OracleExactScore(lifter) == *tie;
            } else {
                c.total = DecimalText(OracleTotalFor(lifter, target), 45);
            }
            if (!Check(c))
                return;
        }
        std::printf("%s: %d exact ties among %d cases at a cut\n", NameOf(formula), ties, cases);
        // DOTS, Wilks 2020 and McCulloch divide by a decimal and so have a tie for every
        // cut; the others where the odd part of their factor is short enough.
        if (formula == Formula::Dots || formula == Formula::Wilks2020 || formula == Formula::McCulloch) {
            EXPECT_GT(ties, cases / 5) << NameOf(formula);
        } else if (formula == Formula::Nasa) {
            EXPECT_GT(ties, cases / 20) << NameOf(formula);
        }
    }
}

// Texts of hundreds and of thousands of digits (products of numbers of hundreds of limbs,
// long and short together), both weights, some totals with large exponents; one case in
// ten a total of 400 to 2,000 digits that puts the score that close to a cut, so that
// the exact path's products must be right to their last thousand bits or so.
TEST(FormulaOracle, LongTexts)
{
    Generator g(Seed(50));
    for (Formula formula : kExactFormulas)
        for (int i = 0; i < 160; ++i) {
            const int length = i % 5 == 0 ? 500 + g.Below(4000) : 20 + g.Below(400);
            Case c;
            c.settings = g.Settings(formula);
            c.sex = g.Below(2);
            c.bodyWeight = std::to_string(20 + g.Below(180)) + "." + g.Digits(length);
            c.precision = g.Below(11);
            if (i % 10 == 1) {
                OracleLifter unit = LifterOf({c.settings, c.sex, c.bodyWeight, "1", 0, '.'});
                int digits = 600 + g.Below(1400);
                if (!OracleExactScore(unit)) { // an irrational one's long arithmetic comes from the total
                    c.bodyWeight = g.Decimal(40, 150, g.Below(3), '.');
                    unit = LifterOf({c.settings, c.sex, c.bodyWeight, "1", 0, '.'});
                    digits = 400 + g.Below(600); // its exact path takes ~5 bits a digit of closeness
                }
                const mpq_class cut = CutAbove(Q(g.Decimal(100, 999, 3, '.')), c.precision, c.precision + 3);
                c.total = RoundedText(OracleTotalFor(unit, cut, 4 * digits + 64), digits);
            } else {
                // At most 4,900 digits and below 10^4930: what the reader takes.
                const int whole = 1 + g.Below(length / 2);
                c.total = g.Digits(whole) + "." + g.Digits(g.Below(length / 2));
                if (g.Below(3) == 0)
                    c.total += "E" + std::to_string(g.Below(4930 - whole + 4500) - 4500);
                if (g.Below(4) == 0)
                    c.settings.units = Units::Pounds;
            }
            if (!Check(c))
                return;
        }
}

// Digits from a small linear congruential generator: the same on every machine.
std::string PatternDigits(int n, unsigned seed)
{
    std::string digits;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        digits.push_back(static_cast<char>('0' + (seed >> 16) % 10));
    }
    if (digits.back() == '0')
        digits.back() = '7'; // no trailing zero
    return digits;
}

// A product of a long number by one at least twice as long, cut into slices, lost a carry
// where the last slice was itself sliced: the exact value off by some 2^-1270 relative, so
// that a score that close to a cut was rounded the wrong way.
TEST(FormulaOracle, RegressionCarryLostInLongProducts)
{
    const struct {
        Formula formula;
        const char* bodyWeight;
        int fractionDigits; // the body weight's, from PatternDigits(n, seed)
        unsigned seed;
        const char* nearScore; // the cut above it at the precision is the target
        int precision, totalDigits;
    } rows[] = {
        {Formula::McCulloch, "94", 2166, 1214, "514.123", 4, 1606},     // gave 514.1231 for 514.1230
        {Formula::Glossbrenner, "135", 1245, 1255, "555.123", 1, 3495}, // gave 555.2 for 555.1
        {Formula::Glossbrenner, "123", 997, 1063, "363.123", 7, 3527},  // gave 363.1230001 for 363.1230000
        {Formula::IpfPoints, "69", 0, 0, "494.123", 6, 1026},           // gave 494.123001 for 494.123000
    };
    for (const auto& row : rows) {
        Case c;
        c.settings.formula = row.formula;
        c.settings.age = Age{60, false};
        c.bodyWeight = row.bodyWeight;
        if (row.fractionDigits > 0)
            c.bodyWeight += "." + PatternDigits(row.fractionDigits, row.seed);
        c.precision = row.precision;
        const mpq_class cut = CutAbove(Q(row.nearScore), row.precision, row.precision + 3);
        const OracleLifter unit = LifterOf({c.settings, c.sex, c.bodyWeight, "1", 0, '.'});
        // The oracle's total for the cut: to totalDigits digits, or exactly where that
        // terminates (IPF points' is a binary fraction of some 4,170 bits).
        c.total = DecimalText(OracleTotalFor(unit, cut, 4 * row.totalDigits + 64), row.totalDigits);
        Check(c);
    }
}

// What a peer computing in doubles prints at two places, against the exact value's two
// places, on a realistic meet: a measurement, printed for the README.
TEST(FormulaOracle, DoublePrecisionPrintsOtherDigits)
{
    static const char* const kDots[2][5] = {
        {"-307.75076", "24.0900756", "-0.1918759221", "0.0007391293", "-0.0000010930"},
        {"-57.96288", "13.6175032", "-0.1126655495", "0.0005158568", "-0.0000010706"}};
    static const char* const kWilks2020[2][6] = {
        {"47.4617885411949", "8.47206137941125", "0.073694103462609", "-0.00139583381094385", "7.07665973070743e-6",
         "-1.20804336482315e-8"},
        {"-125.425539779509", "13.7121941940668", "-0.0330725063103405", "-0.0010504000506583",
         "9.38773881462799e-6", "-2.3334613884954e-8"}};
    static const char* const kGl[2][2][2][3] = { // [full power, bench][men, women][raw, equipped]: A, B, C
        {{{"1199.72839", "1025.18162", "0.009210"}, {"1236.25115", "1449.21864", "0.01644"}},
         {{"610.32796", "1045.59282", "0.03048"}, {"758.63878", "949.31382", "0.02435"}}},
        {{{"320.98041", "281.40258", "0.01008"}, {"381.22073", "733.79378", "0.02398"}},
         {{"142.40398", "442.52671", "0.04724"}, {"221.82209", "357.00377", "0.02937"}}}};
    const auto d = [](const char* text) { return std::strtod(text, nullptr); };
    Generator g(Seed(60));
    for (Formula formula : {Formula::Dots, Formula::IpfGl, Formula::Wilks2020}) {
        int differ[2] = {};
        constexpr int kLifters = 50000;
        for (int i = 0; i < kLifters; ++i) {
            Case c;
            c.settings = g.Settings(formula);
            c.sex = g.Below(2);
            c.bodyWeight = g.Decimal(44, 140, 1 + g.Below(2), '.');
            c.total = std::to_string(100 + g.Below(900)) + (g.Below(2) ? ".5" : "");
            const double x = d(c.bodyWeight.c_str()), t = d(c.total.c_str());
            double score = 0;
            if (formula == Formula::IpfGl) {
                const bool bench = c.settings.event == Event::Bench;
                const auto& k = kGl[bench][c.sex][c.settings.equipment == Equipment::Equipped];
                score = t * 100 / (d(k[0]) - d(k[1]) * std::exp(-d(k[2]) * x));
            } else {
                const bool dots = formula == Formula::Dots;
                double sum = 0, power = 1;
                for (int k = 0; k < (dots ? 5 : 6); ++k) {
                    sum += d(dots ? kDots[c.sex][k] : kWilks2020[c.sex][k]) * power;
                    power *= x;
                }
                score = t * (dots ? 500 : 600) / sum;
            }
            // The places whatever the size, as a peer prints them: the exact value's text
            // without the calculator's cap on significant digits.
            for (int k = 0; k < 2; ++k) {
                const int places = k == 0 ? 2 : 10;
                char printed[64];
                std::snprintf(printed, sizeof printed, "%.*f", places, score);
                differ[k] += *OracleScoreText(LifterOf(c), places, '.', 18) != printed;
            }
        }
        std::printf("%s: doubles printed other digits for %d of %d lifters at 2 places, %d at 10 places\n",
                    NameOf(formula), differ[0], kLifters, differ[1]);
    }
}

} // namespace
} // namespace wilks::oracle
