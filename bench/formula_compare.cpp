// Every formula, text in to text out, beside the same formula in doubles as every peer
// computes it (strtod, the C library's exp, log and pow, snprintf "%.*f"), on the same
// realistic lifters: bench/formula_compare.sh runs both alternately and prints the ratios.
// A long and a slow input per formula show what the exact path costs where it decides.
#include "double_formulas.h"
#include "formulas.h"
#include "wilks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Lifter {
    int sex;
    std::string bodyWeight, total;
};

// Body weights in hundredths from 45 to 150 kg, totals in halves from 150 to 1,000 kg, as a
// meet writes them: the same 4,096 lifters every run.
const std::vector<Lifter>& Lifters()
{
    static const std::vector<Lifter> lifters = [] {
        std::mt19937 random(20240601);
        std::vector<Lifter> list;
        char weight[32], total[32];
        for (int i = 0; i < 4096; ++i) {
            std::snprintf(weight, sizeof weight, "%.2f", 45 + static_cast<double>(random() % 10500) / 100);
            std::snprintf(total, sizeof total, "%.1f", 150 + static_cast<double>(random() % 1700) / 2);
            list.push_back({static_cast<int>(random() % 2), weight, total});
        }
        return list;
    }();
    return lifters;
}

void Exact(benchmark::State& state, wilks::Formula formula)
{
    wilks::ScoreSettings settings;
    settings.formula = formula;
    const std::vector<Lifter>& lifters = Lifters();
    std::size_t i = 0;
    for (auto _ : state) {
        const Lifter& l = lifters[i++ & 4095];
        wilks::FormulaScore score = wilks::ScoreWithFormula(settings, l.sex, l.bodyWeight, l.total, 4, '.');
        benchmark::DoNotOptimize(score);
    }
}

void Double(benchmark::State& state, double (*formula)(bool, double, double))
{
    const std::vector<Lifter>& lifters = Lifters();
    std::size_t i = 0;
    char text[64];
    for (auto _ : state) {
        const Lifter& l = lifters[i++ & 4095];
        const double x = std::strtod(l.bodyWeight.c_str(), nullptr), t = std::strtod(l.total.c_str(), nullptr);
        std::snprintf(text, sizeof text, "%.*f", 4, formula(l.sex == wilks::kMen, x, t));
        benchmark::DoNotOptimize(text);
    }
}

#define COMPARE(name, formula, inDoubles)                      \
    BENCHMARK_CAPTURE(Exact, name, wilks::Formula::formula);  \
    BENCHMARK_CAPTURE(Double, name, doubles::inDoubles)
COMPARE(wilks, Wilks, Wilks);
COMPARE(dots, Dots, Dots);
COMPARE(gl, IpfGl, IpfGl);
COMPARE(wilks2020, Wilks2020, Wilks2020);
COMPARE(ipf, IpfPoints, IpfPoints);
COMPARE(glossbrenner, Glossbrenner, Glossbrenner);
COMPARE(schwartzmalone, SchwartzMalone, SchwartzMalone);
COMPARE(reshel, Reshel, Reshel);
COMPARE(nasa, Nasa, Nasa);
COMPARE(ah, Ah, Ah);

} // namespace

BENCHMARK_MAIN();
