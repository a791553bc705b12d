// The fast path's primitives against exact arithmetic: every operation of Approximation
// (+ - * /, Ln, Exp) on random operands, the true operands anywhere within their bounds
// (their ends above all), must give a bound that holds the exact result (GMP's rationals
// for the four operations, MPFR intervals for Ln and Exp); and DecideRounding must never
// settle a rounding that some value within its bound would round otherwise. How wide the
// bounds are is printed.
#include "approximation.h"
#include "decimal_text.h"
#include "oracle_decimal.h"
#include "oracle_interval.h"
#include "oracle_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace wilks::oracle {
namespace {

mpq_class Exactly(double d) { return mpq_class(d); } // every double is a rational exactly

// A random double: sign, 53 random bits, a binary exponent from `low` to `high`.
double RandomDouble(std::mt19937_64& random, int low, int high)
{
    const double m = static_cast<double>(random() >> 11) * 0x1p-53 + 0.5; // [0.5, 1)
    const int e = low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    return (random() & 1 ? -1 : 1) * std::ldexp(m, e);
}

// An operand's bound: none, one ulp or so, or from 2^-60 to a quarter of the value.
double RandomError(std::mt19937_64& random, double value)
{
    switch (random() % 4) {
    case 0:
        return 0;
    case 1:
        return std::fabs(value) * 0x1p-52;
    default:
        return std::ldexp(std::fabs(value), -2 - static_cast<int>(random() % 58));
    }
}

// A true operand within the bound: either end, or a random point between.
mpq_class TrueValue(std::mt19937_64& random, const Approximation& a)
{
    const int where = static_cast<int>(random() % 3);
    if (where < 2)
        return Exactly(a.value) + (where == 0 ? -1 : 1) * Exactly(a.error);
    return Exactly(a.value) + Exactly(a.error) * Ratio(static_cast<long>(random() % 2000001) - 1000000, 1000000);
}

// How wide the bounds are, for the printed summary: with exact operands in units of 2^-52
// of the value (the operation's own rounding); with operands known within bounds, against
// the farthest the exact result can stray from the value over the operands' box (1 would
// be as tight as can be).
struct Widths {
    std::vector<double> own, overestimate;
    void Add(const Approximation& r, bool exactOperands, const mpq_class& farthest)
    {
        if (!r.IsUsable())
            return;
        if (exactOperands && r.value != 0)
            own.push_back(r.error / std::fabs(r.value) / 0x1p-52);
        else if (!exactOperands && farthest > 0)
            overestimate.push_back(mpq_class(Exactly(r.error) / farthest).get_d());
    }
    void Print(const char* name)
    {
        const auto at = [](std::vector<double>& v, double share) {
            if (v.empty())
                return 0.0;
            std::sort(v.begin(), v.end());
            return v[std::min(v.size() - 1, static_cast<std::size_t>(share * v.size()))];
        };
        std::printf("%-22s exact operands: bound / |value| median %.3g, max %.3g units of 2^-52; "
                    "operands within bounds: bound / farthest exact result median %.4g, 99%% %.4g, max %.4g\n",
                    name, at(own, 0.5), at(own, 1.0), at(overestimate, 0.5), at(overestimate, 0.99),
                    at(overestimate, 1.0));
    }
};

// The exact result must lie within r's bound, unless r claims nothing (an infinite bound).
// `slack`: the four operations compute their bounds in doubles, which may fall short of the
// exact worst case by a relative 2^-52 a rounding; Ln, Exp and DecideRounding widen what
// they are given by 2^-20 relative to cover that (approximation.cpp), so the operations
// are held to their bounds times 1 + 2^-48, Ln and Exp to theirs exactly.
bool Holds(const Approximation& r, const mpq_class& low, const mpq_class& high, const mpq_class& slack = 1)
{
    if (!r.IsUsable())
        return true;
    const mpq_class v = Exactly(r.value), e = Exactly(r.error) * slack;
    return v - e <= low && high <= v + e;
}

TEST(ApproximationOracle, TheFourOperationsBoundTheExactResult)
{
    std::mt19937_64 random(Seed(90));
    struct Operation {
        const char* name;
        std::function<Approximation(Approximation, Approximation)> fast;
        std::function<mpq_class(const mpq_class&, const mpq_class&)> exact;
    };
    const Operation operations[] = {
        {"a + b", [](Approximation a, Approximation b) { return a + b; }, [](auto& a, auto& b) { return a + b; }},
        {"a - b", [](Approximation a, Approximation b) { return a - b; }, [](auto& a, auto& b) { return a - b; }},
        {"a * b", [](Approximation a, Approximation b) { return a * b; }, [](auto& a, auto& b) { return a * b; }},
        {"a / b", [](Approximation a, Approximation b) { return a / b; }, [](auto& a, auto& b) { return a / b; }},
    };
    for (const Operation& operation : operations) {
        Widths widths;
        int failures = 0;
        for (int i = 0; i < 40000 && failures < 5; ++i) {
            // Operands of like size (where sums cancel) and of any size, within 2^+-400.
            const int scale = static_cast<int>(random() % 800) - 400;
            const bool alike = random() % 2 == 0;
            Approximation a{RandomDouble(random, scale, scale), 0};
            Approximation b{RandomDouble(random, alike ? scale : -400, alike ? scale : 400), 0};
            if (alike && random() % 4 == 0)
                b.value = -a.value * (1 + std::ldexp(1.0, -static_cast<int>(random() % 53))); // near cancellation
            a.error = RandomError(random, a.value);
            b.error = RandomError(random, b.value);
            const mpq_class ta = TrueValue(random, a), tb = TrueValue(random, b);
            if (operation.name[2] == '/' && tb == 0)
                continue;
            const Approximation r = operation.fast(a, b);
            const mpq_class truth = operation.exact(ta, tb);
            if (!Holds(r, truth, truth, 1 + Ratio(1, mpz_class(1) << 48))) {
                ++failures;
                ADD_FAILURE() << operation.name << ": a = " << a.value << " +- " << a.error << " (true "
                              << ta.get_d() << "), b = " << b.value << " +- " << b.error << " (true " << tb.get_d()
                              << "): " << r.value << " +- " << r.error << " misses " << truth.get_d();
            }
            mpq_class farthest = 0; // over the corners of the operands' box
            if (r.IsUsable())
                for (int x : {-1, 1})
                    for (int y : {-1, 1})
                        farthest = std::max<mpq_class>(
                            farthest, abs(operation.exact(Exactly(a.value) + x * Exactly(a.error),
                                                          Exactly(b.value) + y * Exactly(b.error)) -
                                          Exactly(r.value)));
            widths.Add(r, a.error == 0 && b.error == 0, farthest);
        }
        widths.Print(operation.name);
    }
}

// Ln and Exp against MPFR's correctly rounded ones taken outwards at 256 bits, over their
// whole domains: Ln from 2^-1000 to 2^1000 and near 1, Exp from -700 to 700 and near 0,
// their operands with bounds of their own.
TEST(ApproximationOracle, LnAndExpBoundTheExactResult)
{
    std::mt19937_64 random(Seed(91));
    UseWidestRange();
    struct Function {
        const char* name;
        Approximation (*fast)(Approximation);
        Interval (*exact)(const Interval&);
        std::function<double()> value;
    };
    const auto nearOne = [&random] { return 1 + RandomDouble(random, -60, -1); };
    const auto ends = [&random] {
        const double end = std::ldexp(1.0, random() % 2 ? 1000 : -1000);
        return end * (1 + std::ldexp(static_cast<double>(static_cast<int>(random() % 9) - 4), -53));
    };
    const Function functions[] = {
        {"Ln, 2^-1000 to 2^1000", wilks::Ln, oracle::Ln,
         [&random] { return std::fabs(RandomDouble(random, -1000, 1000)); }},
        {"Ln, near 1", wilks::Ln, oracle::Ln, nearOne},
        {"Ln, near 2^+-1000", wilks::Ln, oracle::Ln, ends},
        {"Exp, -700 to 700", wilks::Exp, oracle::Exp,
         [&random] { return static_cast<double>(random() >> 11) * 0x1p-53 * 1400 - 700; }},
        {"Exp, near 0", wilks::Exp, oracle::Exp, [&random] { return RandomDouble(random, -1000, -1); }},
        {"Exp, near +-700", wilks::Exp, oracle::Exp,
         [&random] {
             return (random() % 2 ? 700 : -700) -
                    std::ldexp(static_cast<double>(random() % 1000), -static_cast<int>(random() % 50));
         }},
    };
    for (const Function& function : functions) {
        Widths widths;
        int failures = 0, unknown = 0;
        for (int i = 0; i < 20000 && failures < 5; ++i) {
            Approximation a{function.value(), 0};
            if (!std::isfinite(a.value))
                continue;
            a.error = random() % 3 == 0 ? 0 : RandomError(random, a.value);
            const mpq_class ta = TrueValue(random, a);
            if (function.exact == oracle::Ln && ta <= 0)
                continue;
            const Approximation r = function.fast(a);
            unknown += !r.IsUsable();
            const Interval truth = function.exact(Interval(ta, 256));
            if (!Holds(r, truth.Low(), truth.High())) {
                ++failures;
                ADD_FAILURE() << function.name << " of " << a.value << " +- " << a.error << " (true " << ta.get_d()
                              << "): " << r.value << " +- " << r.error << " misses " << truth.Middle().get_d();
            }
            if (r.IsUsable()) {
                const mpq_class v = Exactly(r.value);
                const Interval low = function.exact(Interval(Exactly(a.value) - Exactly(a.error), 256));
                const Interval high = function.exact(Interval(Exactly(a.value) + Exactly(a.error), 256));
                widths.Add(r, a.error == 0, std::max<mpq_class>(abs(low.Low() - v), abs(high.High() - v)));
            }
        }
        widths.Print(function.name);
        std::printf("%-24s %d of 20000 left to the exact path (no bound)\n", "", unknown);
    }
}

// Values anywhere, at cuts of the writer's grid a few doubles either side, just below a
// carry into one more digit (999.995 at 2 places) and near 0, with bounds from none to a
// few units of the last place: whatever DecideRounding settles, both ends of the bound
// (and so every value between) round to it.
void CheckDecideRounding(unsigned seed, bool fewerSignificantThanPlaces)
{
    std::mt19937_64 random(seed);
    int decided = 0, declined = 0, couldDecide = 0;
    for (int i = 0; i < 100000; ++i) {
        const int digits = static_cast<int>(random() % 13) + (fewerSignificantThanPlaces ? 2 : 0);
        const int significant = fewerSignificantThanPlaces ? 1 + static_cast<int>(random() % (digits - 1))
                                : random() % 4 == 0 ? std::min(15, digits + static_cast<int>(random() % 4))
                                                    : digits + 3;
        double v = 0;
        switch (random() % 5) {
        case 0:
            v = RandomDouble(random, -45, 55);
            break;
        case 1:
        case 2: {
            v = CutAbove(Exactly(RandomDouble(random, -30, 52)), digits, significant).get_d();
            for (int k = static_cast<int>(random() % 9) - 4; k != 0; k += k < 0 ? 1 : -1)
                v = std::nextafter(v, k < 0 ? 0.0 : 2 * v);
            break;
        }
        case 3: { // 10^k less half a step: the rounding carries into one more digit
            const mpq_class power = PowerOfTen(static_cast<long>(random() % 20) - 4);
            v = mpq_class(power - LastDigitStep(power / 2, digits, significant) / 2).get_d();
            v = std::nextafter(v, random() % 2 ? 0.0 : 2 * v);
            break;
        }
        default:
            v = 0.5 * LastDigitStep(1, digits, significant).get_d() * (1 + RandomDouble(random, -60, -1));
        }
        if (random() % 2)
            v = -v;
        const double ulp = std::fabs(std::nextafter(v, 2 * v) - v);
        double error = 0;
        switch (random() % 4) {
        case 0:
            break;
        case 1:
            error = ulp * static_cast<double>(random() % 16);
            break;
        default:
            error = std::ldexp(std::fabs(v), -30 - static_cast<int>(random() % 30));
        }
        const Approximation a{v, error};
        const std::optional<RoundedDecimal> r = DecideRounding(a, digits, significant);
        const std::string low = OracleText(Exactly(v) - Exactly(error), digits, significant, '.');
        const std::string high = OracleText(Exactly(v) + Exactly(error), digits, significant, '.');
        if (!r) {
            ++declined;
            couldDecide += low == high;
            continue;
        }
        ++decided;
        const std::string text = WriteScore(*r, digits, significant, '.');
        if (text != low || text != high) {
            ADD_FAILURE() << "DecideRounding(" << v << " +- " << error << ", " << digits << ", " << significant
                          << ") settled on '" << text << "', the bound's ends round to '" << low << "' and '" << high
                          << "'";
            return;
        }
    }
    std::printf("DecideRounding%s: %d settled, %d left to the exact path (%d of them with both ends alike)\n",
                fewerSignificantThanPlaces ? " (fewer significant digits than places)" : "", decided, declined,
                couldDecide);
}

TEST(ApproximationOracle, DecideRoundingNeverSettlesAWrongRounding) { CheckDecideRounding(Seed(92), false); }

// The writer keeps `significant` digits of a value below 1 too (0.15 at 5 places and 1
// significant digit is "0.20000"); the programs never ask for fewer significant digits
// than places, but DecideRounding takes both and says it follows the writer.
TEST(ApproximationOracle, DecideRoundingWithFewerSignificantDigitsThanPlaces) { CheckDecideRounding(Seed(93), true); }

} // namespace
} // namespace wilks::oracle
