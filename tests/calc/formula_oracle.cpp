#include "formula_oracle.h"

#include "oracle_decimal.h"
#include "oracle_interval.h"

#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace wilks::oracle {

namespace {

// A published decimal, read once.
const mpq_class& K(const char* text)
{
    static std::map<std::string, mpq_class> read;
    auto found = read.find(text);
    if (found == read.end())
        found = read.emplace(text, Q(text)).first;
    return found->second;
}

using Coefficients = std::vector<const char*>; // lowest power first

mpq_class Polynomial(const Coefficients& coefficients, const mpq_class& x)
{
    mpq_class sum = 0, power = 1;
    for (const char* c : coefficients) {
        sum += K(c) * power;
        power *= x;
    }
    return sum;
}

mpq_class Clamp(const mpq_class& x, const char* low, const char* high)
{
    return x < K(low) ? K(low) : x > K(high) ? K(high) : x;
}

const Coefficients kDots[2] = {
    {"-307.75076", "24.0900756", "-0.1918759221", "0.0007391293", "-0.0000010930"},
    {"-57.96288", "13.6175032", "-0.1126655495", "0.0005158568", "-0.0000010706"}};
const Coefficients kWilks2020[2] = {
    {"47.4617885411949", "8.47206137941125", "0.073694103462609", "-0.00139583381094385", "7.07665973070743e-6",
     "-1.20804336482315e-8"},
    {"-125.425539779509", "13.7121941940668", "-0.0330725063103405", "-0.0010504000506583", "9.38773881462799e-6",
     "-2.3334613884954e-8"}};
// The calculator's own Wilks coefficients, which Glossbrenner takes exactly.
const Coefficients kWilks[2] = {
    {"-216.0475144", "16.2606339", "-0.002388645", "-0.00113732", "7.01863E-06", "-1.291E-08"},
    {"594.31747775582", "-27.23842536447", "0.82112226871", "-0.00930733913", "4.731582E-05", "-9.054E-08"}};
const Coefficients kSchwartz = {"6.31926",     "-0.262349",   "0.511550e-2", "-0.519738e-4",
                                "0.267626e-6", "-0.540132e-9", "-0.728875e-13"};

struct GlSet {
    const char *a, *b, *c;
};
// [full power, bench][men, women][raw, equipped]
const GlSet kGl[2][2][2] = {
    {{{"1199.72839", "1025.18162", "0.009210"}, {"1236.25115", "1449.21864", "0.01644"}},
     {{"610.32796", "1045.59282", "0.03048"}, {"758.63878", "949.31382", "0.02435"}}},
    {{{"320.98041", "281.40258", "0.01008"}, {"381.22073", "733.79378", "0.02398"}},
     {{"142.40398", "442.52671", "0.04724"}, {"221.82209", "357.00377", "0.02937"}}}};

struct PointsSet {
    const char *m1, *m2, *d1, *d2;
};
// By event, then [men, women][raw, equipped].
struct EventSets {
    Event event;
    PointsSet sets[2][2];
};
const EventSets kPoints[] = {
    {Event::FullPower,
     {{{"310.67", "857.785", "53.216", "147.0835"}, {"387.265", "1121.28", "80.6324", "222.4896"}},
      {{"125.1435", "228.03", "34.5246", "86.8301"}, {"176.58", "373.315", "48.4534", "110.0103"}}}},
    {Event::Squat,
     {{{"123.1", "363.085", "25.1667", "75.4311"}, {"150.485", "446.445", "36.5155", "103.7061"}},
      {{"50.479", "105.632", "19.1846", "56.2215"}, {"74.6855", "171.585", "21.9475", "52.2948"}}}},
    {Event::Bench,
     {{{"86.4745", "259.155", "17.57845", "53.122"}, {"133.94", "441.465", "35.3938", "113.0057"}},
      {{"25.0485", "43.848", "6.7172", "13.952"}, {"49.106", "124.209", "23.199", "67.492"}}}},
    {Event::Deadlift,
     {{{"103.5355", "244.765", "15.3714", "31.5022"}, {"110.135", "263.66", "14.996", "23.011"}},
      {{"47.136", "67.349", "9.1555", "13.67"}, {"51.002", "69.8265", "8.5802", "5.7258"}}}},
};

const PointsSet& PointsSetOf(const OracleLifter& l)
{
    for (const EventSets& e : kPoints)
        if (e.event == l.event)
            return e.sets[l.sex][l.equipment == Equipment::Equipped];
    std::abort();
}

// A (x + B)^D + C, x clamped to [low, high]; [men, women].
struct ReshelSet {
    const char *a, *b, *c, *d, *low, *high;
};
const ReshelSet kReshel[2] = {
    {"23740.8329088123", "-9.75618720662844", "0.787990994925928", "-2.68445158813578", "50", "174.75"},
    {"239.894659799145", "-20.5105859285582", "1.16052601684125", "-1.61417872668708", "40", "118.75"}};

// K / (log10 x)^P, x clamped to [low, high]; [men, women].
struct AhSet {
    const char *k, *p, *low, *high;
};
const AhSet kAh[2] = {{"3.2695", "1.95", "32", "157"}, {"2.7566", "1.8", "28", "112"}};

const char* const kAgeCoefficients[101] = {
    "0", "0", "0", "0", "0",                                                        // 0-4
    "1.73", "1.67", "1.61", "1.55", "1.49", "1.43", "1.38", "1.33", "1.28",         // 5-13
    "1.23", "1.18", "1.13", "1.08", "1.06", "1.04", "1.03", "1.02", "1.01",         // 14-22
    "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", // 23-40
    "1.010", "1.020", "1.031", "1.043", "1.055", "1.068", "1.082", "1.097", "1.113", "1.130",
    "1.147", "1.165", "1.184", "1.204", "1.225", "1.246", "1.268", "1.291", "1.315", "1.340",
    "1.366", "1.393", "1.421", "1.450", "1.480", "1.511", "1.543", "1.576", "1.610", "1.645",
    "1.681", "1.718", "1.756", "1.795", "1.835", "1.876", "1.918", "1.961", "2.005", "2.050",
    "2.096", "2.143", "2.190", "2.238", "2.287", "2.337", "2.388", "2.440", "2.494", "2.549",
    "2.605", "2.662", "2.720", "2.779", "2.839", "2.900", "2.962", "3.025", "3.089", "3.154", // 41-100
};

// A score: exact, or an enclosure at any precision.
struct Value {
    std::optional<mpq_class> exact;
    std::function<Interval(mpfr_prec_t)> enclose;
    Interval At(mpfr_prec_t precision) const { return exact ? Interval(*exact, precision) : enclose(precision); }
};
Value Exact(const mpq_class& q) { return {q, nullptr}; }
Value Enclosed(std::function<Interval(mpfr_prec_t)> enclose) { return {std::nullopt, std::move(enclose)}; }

// Schwartz's men's coefficient, x clamped to [40, 166]: the polynomial up to 126 kg, then
// four straight lines.
mpq_class Schwartz(const mpq_class& bodyWeight)
{
    const mpq_class x = Clamp(bodyWeight, "40", "166");
    if (x <= 126)
        return Polynomial(kSchwartz, x);
    if (x <= 136)
        return K("0.5210") - K("0.0012") * (x - 125);
    if (x <= 146)
        return K("0.5090") - K("0.0011") * (x - 135);
    if (x <= 156)
        return K("0.4980") - K("0.0010") * (x - 145);
    return K("0.4879") - K("0.00088185") * (x - 155);
}

// Malone's women's coefficient, y = max(x, 29.24).
Interval Malone(const mpq_class& bodyWeight, mpfr_prec_t p)
{
    const mpq_class y = bodyWeight < K("29.24") ? K("29.24") : bodyWeight;
    return Interval(K("106.011586323613"), p) * Power(Interval(y, p), Interval(K("-1.293027130579051"), p)) +
           Interval(K("0.322935585328304"), p);
}

// The Wilks coefficient 500 / D(x), x clamped to [40, 201.9] (men), [26.51, 154.53] (women).
mpq_class WilksCoefficient(int sex, const mpq_class& bodyWeight)
{
    const bool men = sex == kMen;
    return 500 / Polynomial(kWilks[sex], Clamp(bodyWeight, men ? "40" : "26.51", men ? "201.9" : "154.53"));
}

Value Score(const OracleLifter& l)
{
    const mpq_class x = l.bodyWeight, t = l.total;
    const int sex = l.sex;
    const bool men = sex == kMen;
    const auto I = [](const mpq_class& q, mpfr_prec_t p) { return Interval(q, p); };
    switch (l.formula) {
    case Formula::Dots:
    case Formula::McCulloch:
        return Exact(t * 500 / Polynomial(kDots[sex], Clamp(x, "40", men ? "210" : "150")));
    case Formula::Wilks2020:
        if (x == 0 || t == 0)
            return Exact(0);
        return Exact(t * 600 / Polynomial(kWilks2020[sex], Clamp(x, "40", men ? "200.95" : "150.95")));
    case Formula::IpfGl:
        if (t == 0 || x < 35)
            return Exact(0);
        return Enclosed([=](mpfr_prec_t p) {
            const GlSet& k = kGl[l.event == Event::Bench][sex][l.equipment == Equipment::Equipped];
            const Interval denominator = I(K(k.a), p) - I(K(k.b), p) * Exp(-(I(K(k.c), p) * I(x, p)));
            return I(t, p) * MaxWithZero(I(100, p) / denominator);
        });
    case Formula::IpfPoints: // a zero total scores nothing, as with every other formula
        if (x < 40 || t == 0)
            return Exact(0);
        return Enclosed([=](mpfr_prec_t p) {
            const PointsSet& k = PointsSetOf(l);
            const Interval ln = Ln(I(x, p));
            const Interval expected = I(K(k.m1), p) * ln - I(K(k.m2), p);
            const Interval spread = I(K(k.d1), p) * ln - I(K(k.d2), p);
            return MaxWithZero(I(500, p) + I(100, p) * (I(t, p) - expected) / spread);
        });
    case Formula::SchwartzMalone:
        if (x == 0 || t == 0)
            return Exact(0);
        if (men)
            return Exact(t * Schwartz(x));
        return Enclosed([=](mpfr_prec_t p) { return I(t, p) * Malone(x, p); });
    case Formula::Glossbrenner:
        if (x == 0 || t == 0)
            return Exact(0);
        if (men)
            return Exact(t * (Schwartz(x) + (x < K("153.05") ? WilksCoefficient(sex, x)
                                                               : K("0.676940740094416") - K("0.000821668402557") * x)) /
                         2);
        return Enclosed([=](mpfr_prec_t p) {
            const mpq_class other =
                x < K("106.3") ? WilksCoefficient(sex, x) : K("0.852664892884785") - K("0.000313738002024") * x;
            return I(t, p) * (Malone(x, p) + I(other, p)) / I(2, p);
        });
    case Formula::Reshel:
        if (x == 0 || t == 0)
            return Exact(0);
        return Enclosed([=](mpfr_prec_t p) {
            const ReshelSet& k = kReshel[sex];
            const mpq_class base = Clamp(x, k.low, k.high) + K(k.b);
            return I(t, p) * (I(K(k.a), p) * Power(I(base, p), I(K(k.d), p)) + I(K(k.c), p));
        });
    case Formula::Nasa:
        if (t == 0 || x < 30)
            return Exact(0);
        return Exact(t / x * (K("0.00620912") * x + K("0.565697")));
    case Formula::Ah:
        if (x == 0 || t == 0)
            return Exact(0);
        return Enclosed([=](mpfr_prec_t p) {
            const AhSet& k = kAh[sex];
            return I(t, p) * I(K(k.k), p) / Power(Log10(I(Clamp(x, k.low, k.high), p)), I(K(k.p), p));
        });
    case Formula::Wilks:
        break;
    }
    std::abort(); // Wilks is the 80-bit model, not a value here
}

bool TakesAge(const OracleLifter& l) { return l.ageAdjusted || l.formula == Formula::McCulloch; }

Value AgedScore(const OracleLifter& l)
{
    Value v = Score(l);
    if (!TakesAge(l))
        return v;
    const mpq_class age = OracleAgeCoefficient(l.age);
    if (v.exact || age == 0)
        return Exact(v.exact ? *v.exact * age : mpq_class(0));
    return Enclosed([v, age](mpfr_prec_t p) { return v.enclose(p) * Interval(age, p); });
}

// The 80-bit model: each operand the extended value nearest it, each of the 20 operations
// rounded to 64 bits in the calculator's fixed order; nothing outside the body weight range.
std::optional<mpq_class> WilksModel(int sex, const mpq_class& x, const mpq_class& t)
{
    struct Number {
        Number() { mpfr_init2(v, 64); }
        explicit Number(const mpq_class& q) : Number() { mpfr_set_q(v, q.get_mpq_t(), MPFR_RNDN); }
        ~Number() { mpfr_clear(v); }
        mpfr_t v;
    };
    const Number w(x), total(t);
    if (mpfr_cmp_ui(w.v, sex == kMen ? 35 : 30) < 0 || mpfr_cmp_ui(w.v, sex == kMen ? 205 : 150) > 0)
        return std::nullopt;
    const Coefficients& k = kWilks[sex];
    Number s, term;
    mpfr_mul(s.v, Number(K(k[1])).v, w.v, MPFR_RNDN);
    mpfr_add(s.v, s.v, Number(K(k[0])).v, MPFR_RNDN);
    for (int power = 2; power <= 5; ++power) {
        mpfr_mul(term.v, Number(K(k[power])).v, w.v, MPFR_RNDN);
        for (int i = 1; i < power; ++i)
            mpfr_mul(term.v, term.v, w.v, MPFR_RNDN);
        mpfr_add(s.v, s.v, term.v, MPFR_RNDN);
    }
    Number n;
    mpfr_mul_ui(n.v, total.v, 500, MPFR_RNDN);
    mpfr_div(n.v, n.v, s.v, MPFR_RNDN);
    mpq_class score;
    mpfr_get_q(score.get_mpq_t(), n.v);
    return score;
}

} // namespace

std::optional<std::string> OracleScoreText(const OracleLifter& lifter, int precision, char separator,
                                           int significant)
{
    UseWidestRange();
    if (significant < 0)
        significant = precision + 3;
    if (lifter.formula == Formula::Wilks) {
        const std::optional<mpq_class> score = WilksModel(lifter.sex, lifter.bodyWeight, lifter.total);
        if (!score || !lifter.ageAdjusted)
            return std::nullopt; // not age-adjusted, the calculator cuts its 18-digit rounding instead
        return OracleText(*score * OracleAgeCoefficient(lifter.age), precision, significant, separator);
    }
    const Value v = AgedScore(lifter);
    if (v.exact)
        return OracleText(*v.exact, precision, significant, separator);
    for (mpfr_prec_t p = 128; p <= (1 << 24); p *= 2) {
        const Interval score = v.enclose(p);
        const std::string low = OracleText(score.Low(), precision, significant, separator);
        if (low == OracleText(score.High(), precision, significant, separator))
            return low;
    }
    std::fprintf(stderr, "the oracle cannot decide a rounding at 2^24 bits\n");
    std::abort();
}

std::optional<mpq_class> OracleExactScore(const OracleLifter& lifter) { return AgedScore(lifter).exact; }

mpq_class OracleApproximateScore(const OracleLifter& lifter, mpfr_prec_t bits)
{
    UseWidestRange();
    const Value v = AgedScore(lifter);
    return v.exact ? *v.exact : v.enclose(bits).Middle();
}

bool ProportionalToTotal(Formula formula) { return formula != Formula::IpfPoints; }

mpq_class OracleTotalFor(const OracleLifter& lifter, const mpq_class& target, mpfr_prec_t bits)
{
    UseWidestRange();
    const mpq_class age = TakesAge(lifter) ? OracleAgeCoefficient(lifter.age) : mpq_class(1);
    if (age == 0)
        return 1;
    if (lifter.formula == Formula::IpfPoints) {
        if (lifter.bodyWeight < 40)
            return 1;
        // target / age = 500 + 100 (T - E) / S, E = m1 ln x - m2, S = d1 ln x - d2.
        const PointsSet& k = PointsSetOf(lifter);
        const Interval ln = Ln(Interval(lifter.bodyWeight, bits));
        const Interval expected = Interval(K(k.m1), bits) * ln - Interval(K(k.m2), bits);
        const Interval spread = Interval(K(k.d1), bits) * ln - Interval(K(k.d2), bits);
        return (expected + Interval(target / age - 500, bits) * spread / Interval(100, bits)).Middle();
    }
    OracleLifter unit = lifter;
    unit.total = 1;
    const mpq_class slope = OracleApproximateScore(unit, bits);
    return slope == 0 ? mpq_class(1) : mpq_class(target / slope);
}

mpq_class OracleAgeCoefficient(const std::optional<Age>& age)
{
    if (!age)
        return 1;
    int years = age->years;
    if (age->half && years < 30)
        ++years;
    return K(kAgeCoefficients[years > 100 ? 100 : years]);
}

std::optional<Age> OracleReadAge(const std::string& text, char separator)
{
    const mpq_class v = Q(text, separator);
    const mpq_class twice = 2 * v;
    if (v < 0 || v > 200 || twice.get_den() != 1)
        return std::nullopt;
    Age age;
    age.years = static_cast<int>(mpz_class(twice.get_num() / 2).get_si());
    age.half = mpz_odd_p(twice.get_num_mpz_t()) != 0;
    return age;
}

const char* NameOf(Formula formula)
{
    switch (formula) {
    case Formula::Wilks:
        return "wilks";
    case Formula::Dots:
        return "dots";
    case Formula::IpfGl:
        return "gl";
    case Formula::Wilks2020:
        return "wilks2020";
    case Formula::IpfPoints:
        return "ipf";
    case Formula::Glossbrenner:
        return "glossbrenner";
    case Formula::SchwartzMalone:
        return "schwartzmalone";
    case Formula::Reshel:
        return "reshel";
    case Formula::Nasa:
        return "nasa";
    case Formula::Ah:
        return "ah";
    case Formula::McCulloch:
        return "mcculloch";
    }
    return "?";
}

} // namespace wilks::oracle
