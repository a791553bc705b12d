// DOTS, Wilks 2020 and IPF GL checked against an independent exact oracle: GMP's rationals
// for the rational formulas, MPFR at a precision raised until the rounding is certain for
// IPF GL, with the coefficients read from the published decimals, and a text writer of
// its own. Inputs: realistic meets, texts whose score lies within 10^-30 of a rounding
// boundary or exactly on one, the clamps' edges, huge and tiny and negative totals, pounds.
#include "formulas.h"
#include "wilks.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace wilks {
namespace {

// A decimal text ("-0.0000010930", "406937E-09", "82,5" with its separator) as a rational.
mpq_class Q(const std::string& text, char separator = '.')
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::string digits;
    long scale = 0;
    bool fraction = false;
    for (; i < text.size() && text[i] != 'E' && text[i] != 'e' && text[i] != ' '; ++i) {
        if (text[i] == separator) {
            fraction = true;
            continue;
        }
        digits.push_back(text[i]);
        scale -= fraction;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e'))
        scale += std::strtol(text.c_str() + i + 1, nullptr, 10);
    mpz_class whole(digits.empty() ? "0" : digits, 10), power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(scale)));
    mpq_class value = scale >= 0 ? mpq_class(whole * power) : mpq_class(whole, power);
    value.canonicalize();
    return negative ? mpq_class(-value) : value;
}

mpq_class PowerOfTen(long n)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(n)));
    return n >= 0 ? mpq_class(p) : mpq_class(1, p);
}

// The calculator's output rules on an exact rational: `digits` places or `significant`
// significant digits, whichever is fewer, rounded half away from zero; the exponent form
// d.dddE<n> when the integer part needs more than `significant` digits; "0" with the
// places for anything that rounds to zero.
std::string OracleText(const mpq_class& value, int digits, int significant, char separator)
{
    const bool negative = value < 0;
    const mpq_class a = abs(value);
    long e = 0;   // 10^(e - 1) <= a < 10^e
    mpz_class q;  // the kept digits as a whole number
    bool zero = a == 0;
    if (!zero) {
        e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 10)) -
            static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 10));
        while (a >= PowerOfTen(e))
            ++e;
        while (a < PowerOfTen(e - 1))
            --e;
        const long reach = e + digits;
        zero = reach < 0;
        if (!zero) {
            const long kept = std::min<long>(reach, significant);
            const mpq_class shifted = a * PowerOfTen(kept - e) + mpq_class(1, 2);
            mpz_fdiv_q(q.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
            zero = q == 0;
            if (q == PowerOfTen(kept).get_num()) {
                q = 1;
                e += 1;
                zero = false;
            }
        }
    }
    std::string places = digits > 0 ? std::string(1, separator) + std::string(digits, '0') : "";
    if (zero)
        return "0" + places;
    std::string d = q.get_str();
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();
    const std::string sign = negative ? "-" : "";
    if (e > significant)
        return sign + d.substr(0, 1) + (d.size() > 1 ? std::string(1, separator) + d.substr(1) : "") + "E" +
               std::to_string(e - 1);
    // value = d x 10^(e - |d|): written with `digits` places it is the whole number
    // d x 10^(e - |d| + digits).
    mpz_class fixed(d);
    fixed *= PowerOfTen(e - static_cast<long>(d.size()) + digits).get_num();
    std::string text = fixed.get_str();
    if (text.size() < static_cast<std::size_t>(digits) + 1)
        text.insert(0, static_cast<std::size_t>(digits) + 1 - text.size(), '0');
    if (digits > 0)
        text.insert(text.size() - static_cast<std::size_t>(digits), 1, separator);
    return sign + text;
}

// The published definitions, in kilograms.
struct Polynomial {
    std::vector<const char*> coefficients; // lowest power first
};
const Polynomial kDotsMen = {{"-307.75076", "24.0900756", "-0.1918759221", "0.0007391293", "-0.0000010930"}};
const Polynomial kDotsWomen = {{"-57.96288", "13.6175032", "-0.1126655495", "0.0005158568", "-0.0000010706"}};
const Polynomial kWilks2020Men = {{"47.4617885411949", "8.47206137941125", "0.073694103462609",
                                    "-0.00139583381094385", "7.07665973070743e-6", "-1.20804336482315e-8"}};
const Polynomial kWilks2020Women = {{"-125.425539779509", "13.7121941940668", "-0.0330725063103405",
                                      "-0.0010504000506583", "9.38773881462799e-6", "-2.3334613884954e-8"}};

mpq_class Evaluate(const Polynomial& p, const mpq_class& x)
{
    mpq_class sum = 0, power = 1;
    for (const char* c : p.coefficients) {
        sum += Q(c) * power;
        power *= x;
    }
    return sum;
}

mpq_class Clamp(const mpq_class& x, const char* low, const char* high)
{
    return x < Q(low) ? Q(low) : x > Q(high) ? Q(high) : x;
}

mpq_class OracleDots(int sex, const mpq_class& x, const mpq_class& total)
{
    const bool men = sex == kMen;
    return total * 500 / Evaluate(men ? kDotsMen : kDotsWomen, Clamp(x, "40", men ? "210" : "150"));
}

mpq_class OracleWilks2020(int sex, const mpq_class& x, const mpq_class& total)
{
    if (x == 0 || total == 0)
        return 0;
    const bool men = sex == kMen;
    return total * 600 / Evaluate(men ? kWilks2020Men : kWilks2020Women, Clamp(x, "40", men ? "200.95" : "150.95"));
}

struct GlSet {
    const char *a, *b, *c;
};
// [event: full power, bench][sex: men, women][equipment: raw, equipped]
const GlSet kGl[2][2][2] = {
    {{{"1199.72839", "1025.18162", "0.009210"}, {"1236.25115", "1449.21864", "0.01644"}},
     {{"610.32796", "1045.59282", "0.03048"}, {"758.63878", "949.31382", "0.02435"}}},
    {{{"320.98041", "281.40258", "0.01008"}, {"381.22073", "733.79378", "0.02398"}},
     {{"142.40398", "442.52671", "0.04724"}, {"221.82209", "357.00377", "0.02937"}}}};

struct Mpfr {
    explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(x, precision); }
    ~Mpfr() { mpfr_clear(x); }
    mpfr_t x;
};

// IPF GL by MPFR at a precision doubled until both ends of the error bound write the same
// text. Below 35 kg or with a zero total the score is 0.
std::string OracleGl(int sex, Event event, Equipment equipment, const mpq_class& x, const mpq_class& total,
                     int digits, int significant, char separator)
{
    if (total == 0 || x < 35)
        return OracleText(0, digits, significant, separator);
    const GlSet& set = kGl[event == Event::Bench][sex == kWomen][equipment == Equipment::Equipped];
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    for (mpfr_prec_t precision = 256;; precision *= 2) {
        Mpfr y(precision), t(precision);
        const mpq_class cx = Q(set.c) * x;
        mpfr_set_q(y.x, cx.get_mpq_t(), MPFR_RNDN);
        mpfr_neg(y.x, y.x, MPFR_RNDN);
        mpfr_clear_underflow();
        mpfr_exp(y.x, y.x, MPFR_RNDN);
        const bool underflow = mpfr_underflow_p() != 0 || mpfr_zero_p(y.x);
        mpfr_mul_q(y.x, y.x, Q(set.b).get_mpq_t(), MPFR_RNDN);
        mpfr_set_q(t.x, Q(set.a).get_mpq_t(), MPFR_RNDN);
        mpfr_sub(y.x, t.x, y.x, MPFR_RNDN); // A - B e^-(C x)
        mpfr_set_q(t.x, total.get_mpq_t(), MPFR_RNDN);
        mpfr_mul_ui(t.x, t.x, 100, MPFR_RNDN);
        mpfr_div(t.x, t.x, y.x, MPFR_RNDN);
        mpq_class v;
        mpfr_get_q(v.get_mpq_t(), t.x);
        if (underflow) {
            // e^-(C x) below the smallest MPFR number: the score is total x 100 / A but a
            // hair further from zero, far closer than any other rounding boundary.
            mpq_class exact = total * 100 / Q(set.a);
            mpz_class tiny;
            mpz_ui_pow_ui(tiny.get_mpz_t(), 2, 100000);
            return OracleText(exact * (1 + mpq_class(1, tiny)), digits, significant, separator);
        }
        // Seven roundings and a cancellation of at most a factor of 30: well within 2^-(p - 12).
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), 2, static_cast<unsigned long>(precision - 12));
        const mpq_class error = abs(v) / scale;
        const std::string low = OracleText(v - error, digits, significant, separator);
        if (low == OracleText(v + error, digits, significant, separator))
            return low;
    }
}

// The coefficient 100 / (A - B e^-(C x)) to about 100 digits (for building totals only).
mpq_class OracleGlCoefficient(int sex, const ScoreSettings& settings, const mpq_class& x)
{
    const GlSet& set = kGl[settings.event == Event::Bench][sex == kWomen][settings.equipment == Equipment::Equipped];
    Mpfr y(400), t(400);
    const mpq_class cx = Q(set.c) * x;
    mpfr_set_q(y.x, cx.get_mpq_t(), MPFR_RNDN);
    mpfr_neg(y.x, y.x, MPFR_RNDN);
    mpfr_exp(y.x, y.x, MPFR_RNDN);
    mpfr_mul_q(y.x, y.x, Q(set.b).get_mpq_t(), MPFR_RNDN);
    mpfr_set_q(t.x, Q(set.a).get_mpq_t(), MPFR_RNDN);
    mpfr_sub(y.x, t.x, y.x, MPFR_RNDN);
    mpfr_ui_div(y.x, 100, y.x, MPFR_RNDN);
    mpq_class v;
    mpfr_get_q(v.get_mpq_t(), y.x);
    return v;
}

bool IsTerminating(const mpq_class& v)
{
    mpz_class d = v.get_den();
    for (unsigned long p : {2ul, 5ul})
        while (mpz_divisible_ui_p(d.get_mpz_t(), p))
            d /= p;
    return d == 1;
}

// A text the reader takes: the exact value when it terminates, else rounded to
// `significant` digits; "<digits>E<exponent>".
std::string DecimalText(const mpq_class& value, int significant)
{
    const mpq_class a = abs(value);
    if (a == 0)
        return "0";
    long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 10));
    while (a >= PowerOfTen(e))
        ++e;
    while (a < PowerOfTen(e - 1))
        --e;
    long places = significant;
    if (IsTerminating(a))
        while (a * PowerOfTen(places - e) != mpq_class(mpz_class(a * PowerOfTen(places - e))))
            ++places;
    const mpq_class shifted = a * PowerOfTen(places - e) + mpq_class(1, 2);
    mpz_class q;
    mpz_fdiv_q(q.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    return (value < 0 ? "-" : "") + q.get_str() + "E" + std::to_string(e - places);
}

// One case: the texts, the settings and the oracle's text.
struct Case {
    ScoreSettings settings;
    int sex;
    std::string bodyWeight, total;
    int precision;
    char separator;
};

std::string Oracle(const Case& c)
{
    mpq_class x = Q(c.bodyWeight, c.separator), total = Q(c.total, c.separator);
    if (c.settings.units == Units::Pounds) {
        x *= Q("0.45359237");
        total *= Q("0.45359237");
    }
    const int significant = c.precision + 3;
    switch (c.settings.formula) {
    case Formula::Dots:
        return OracleText(OracleDots(c.sex, x, total), c.precision, significant, c.separator);
    case Formula::Wilks2020:
        return OracleText(OracleWilks2020(c.sex, x, total), c.precision, significant, c.separator);
    case Formula::IpfGl:
        return OracleGl(c.sex, c.settings.event, c.settings.equipment, x, total, c.precision, significant,
                        c.separator);
    default:
        break;
    }
    return "";
}

const char* NameOf(Formula f)
{
    return f == Formula::Dots ? "dots" : f == Formula::IpfGl ? "gl" : f == Formula::Wilks2020 ? "wilks2020" : "wilks";
}

// Checks one case; true when it matched.
bool Check(const Case& c)
{
    const FormulaScore got = ScoreWithFormula(c.settings, c.sex, c.bodyWeight, c.total, c.precision, c.separator);
    const std::string expected = Oracle(c);
    const bool match = got.outcome == Outcome::Score && got.scoreText == expected;
    EXPECT_TRUE(match) << NameOf(c.settings.formula) << (c.settings.units == Units::Pounds ? " lb" : " kg")
                       << " sex " << c.sex << " event " << static_cast<int>(c.settings.event) << " equipment "
                       << static_cast<int>(c.settings.equipment) << " body weight '" << c.bodyWeight
                       << "' total '" << c.total << "' precision " << c.precision << ": got '" << got.scoreText
                       << "', expected '" << expected << "'";
    return match;
}

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // A decimal text with `whole` and `places` digit ranges, `separator` between.
    std::string Decimal(int low, int high, int places, char separator)
    {
        std::string text = std::to_string(low + Below(high - low + 1));
        if (places > 0) {
            text.push_back(separator);
            for (int i = 0; i < places; ++i)
                text.push_back(static_cast<char>('0' + Below(10)));
        }
        return text;
    }

    std::string Digits(int n)
    {
        std::string text(1, static_cast<char>('1' + Below(9)));
        for (int i = 1; i < n; ++i)
            text.push_back(static_cast<char>('0' + Below(10)));
        return text;
    }

    ScoreSettings Settings(Formula formula)
    {
        ScoreSettings s;
        s.formula = formula;
        s.event = Below(2) ? Event::Bench : Event::FullPower;
        s.equipment = Below(2) ? Equipment::Equipped : Equipment::Raw;
        return s;
    }

private:
    std::mt19937_64 random_;
};

constexpr Formula kExactFormulas[] = {Formula::Dots, Formula::IpfGl, Formula::Wilks2020};

unsigned Seed(unsigned fixed)
{
    const char* text = std::getenv("WILKS_ORACLE_SEED");
    return text != nullptr && *text != '\0' ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) + fixed : fixed;
}

TEST(FormulaOracle, RealisticMeets)
{
    Generator g(Seed(18));
    for (Formula formula : kExactFormulas) {
        for (int i = 0; i < 4000; ++i) {
            Case c{g.Settings(formula), g.Below(2), g.Decimal(30, 180, g.Below(3), '.'),
                   g.Decimal(40, 1100, g.Below(2), '.'), g.Below(11), '.'};
            if (g.Below(4) == 0)
                c.settings.units = Units::Pounds;
            if (g.Below(4) == 0) { // the separator is the caller's, whatever it is
                c.separator = g.Below(2) ? ',' : '#';
                for (std::string* text : {&c.bodyWeight, &c.total})
                    for (char& ch : *text)
                        if (ch == '.')
                            ch = c.separator;
            }
            if (!Check(c))
                return;
        }
    }
}

// The score put within 10^-30 of a boundary of the rounding at its precision, or exactly on
// one: the total is the boundary's value times the formula's divisor, p(x) / 500 or p(x) / 600
// (the latter only where it is a terminating decimal), or for IPF GL that product rounded to
// 45 significant digits.
TEST(FormulaOracle, NearAndOnRoundingBoundaries)
{
    Generator g(Seed(30));
    int ties = 0;
    for (Formula formula : kExactFormulas) {
        for (int i = 0; i < 1500; ++i) {
            Case c{g.Settings(formula), g.Below(2), g.Decimal(40, 150, g.Below(4), '.'), "", g.Below(11), '.'};
            // A boundary: a score of 3 to 5 whole digits cut to its places, then one half
            // of the last place added; nudged by at most 10^-30 either way, or not at all.
            const int places = std::min(c.precision, 13 - 5);
            mpq_class target = Q(g.Decimal(100, 99999, places, '.')) + mpq_class(1, 2) * PowerOfTen(-places);
            const int nudge = g.Below(3) - 1;
            target += nudge * PowerOfTen(-30 - g.Below(5));
            if (g.Below(2))
                target = -target;
            const mpq_class x = Q(c.bodyWeight);
            mpq_class total;
            if (formula == Formula::Dots)
                total = target * Evaluate(c.sex == kMen ? kDotsMen : kDotsWomen, x) / 500;
            else if (formula == Formula::Wilks2020)
                total = target * Evaluate(c.sex == kMen ? kWilks2020Men : kWilks2020Women, x) / 600;
            else
                total = target / OracleGlCoefficient(c.sex, c.settings, x);
            c.total = DecimalText(total, 45);
            ties += nudge == 0 && formula != Formula::IpfGl && IsTerminating(total);
            if (!Check(c))
                return;
        }
    }
    std::printf("rounding boundaries: %d exact ties among 3000 rational cases\n", ties);
    EXPECT_GT(ties, 300);
}

// The clamps' edges and one step either side, the zero cases, and numbers at the ends of
// what the reader takes, in both units.
TEST(FormulaOracle, EdgesAndExtremes)
{
    const char* bodyWeights[] = {"40", "39.99999999999999999999999", "40.0000000000000000000000001", "210",
                                 "210.00000000000000000001", "209.9999999999999999", "150", "150.0000000001",
                                 "150.95", "150.9500000000000001", "200.95", "200.9499999999999999", "35",
                                 "34.9999999999999999999", "0", "-0", "-82.5", "1e4000", "1E-4000",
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
                        if (!Check(c))
                            return;
                    }
}

// Texts of hundreds of digits, both weights.
TEST(FormulaOracle, LongTexts)
{
    Generator g(Seed(50));
    for (Formula formula : kExactFormulas)
        for (int i = 0; i < 300; ++i) {
            const int length = 20 + g.Below(400);
            std::string bodyWeight = g.Digits(2) + "." + g.Digits(length);
            std::string total = g.Digits(1 + g.Below(length)) + "." + g.Digits(g.Below(length));
            if (g.Below(3) == 0)
                total += "E" + std::to_string(g.Below(9000) - 4500);
            Case c{g.Settings(formula), g.Below(2), bodyWeight, total, g.Below(11), '.'};
            if (!Check(c))
                return;
        }
}

// What a peer computing in doubles prints at two places, against the exact value's two
// places, on a realistic meet: a measurement, printed for the README.
TEST(FormulaOracle, DoublePrecisionPrintsOtherDigits)
{
    Generator g(Seed(60));
    for (Formula formula : kExactFormulas) {
        int differ[2] = {};
        constexpr int kLifters = 50000;
        for (int i = 0; i < kLifters; ++i) {
            const int sex = g.Below(2);
            const ScoreSettings settings = g.Settings(formula);
            const std::string bodyWeight = g.Decimal(44, 140, 1 + g.Below(2), '.');
            const std::string total = std::to_string(100 + g.Below(900)) + (g.Below(2) ? ".5" : "");
            const double x = std::strtod(bodyWeight.c_str(), nullptr), t = std::strtod(total.c_str(), nullptr);
            double score = 0;
            if (formula == Formula::IpfGl) {
                const GlSet& set =
                    kGl[settings.event == Event::Bench][sex == kWomen][settings.equipment == Equipment::Equipped];
                score = t * 100 / (std::strtod(set.a, nullptr) - std::strtod(set.b, nullptr) *
                                                                  std::exp(-std::strtod(set.c, nullptr) * x));
            } else {
                const bool dots = formula == Formula::Dots;
                const Polynomial& p = dots ? (sex == kMen ? kDotsMen : kDotsWomen)
                                           : (sex == kMen ? kWilks2020Men : kWilks2020Women);
                double sum = 0, power = 1;
                for (const char* c : p.coefficients) {
                    sum += std::strtod(c, nullptr) * power;
                    power *= x;
                }
                score = t * (dots ? 500 : 600) / sum;
            }
            // The places whatever the size, as a peer prints them: the exact value's text
            // without the calculator's cap on significant digits.
            const mpq_class qx = Q(bodyWeight), qt = Q(total);
            for (int k = 0; k < 2; ++k) {
                const int places = k == 0 ? 2 : 10;
                char printed[64];
                std::snprintf(printed, sizeof printed, "%.*f", places, score);
                const std::string exact =
                    formula == Formula::IpfGl
                        ? OracleGl(sex, settings.event, settings.equipment, qx, qt, places, 18, '.')
                    : formula == Formula::Dots ? OracleText(OracleDots(sex, qx, qt), places, 18, '.')
                                               : OracleText(OracleWilks2020(sex, qx, qt), places, 18, '.');
                differ[k] += exact != printed;
            }
        }
        std::printf("%s: doubles printed other digits for %d of %d lifters at 2 places, %d at 10 places\n",
                    NameOf(formula), differ[0], kLifters, differ[1]);
    }
}

} // namespace
} // namespace wilks
