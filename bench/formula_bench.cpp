// The exact formulas' cost per score, from the two texts to the score's text: a typical
// lifter, one with long texts, and IPF GL far out where its exponential vanishes.
#include "formulas.h"
#include "wilks.h"

#include <benchmark/benchmark.h>

namespace {

void Score(benchmark::State& state, wilks::Formula formula, const char* bodyWeight, const char* total)
{
    wilks::ScoreSettings settings;
    settings.formula = formula;
    for (auto _ : state) {
        wilks::FormulaScore score = wilks::ScoreWithFormula(settings, wilks::kMen, bodyWeight, total, 4, '.');
        benchmark::DoNotOptimize(score);
    }
}
BENCHMARK_CAPTURE(Score, wilks, wilks::Formula::Wilks, "82.5", "600");
BENCHMARK_CAPTURE(Score, dots, wilks::Formula::Dots, "82.5", "600");
BENCHMARK_CAPTURE(Score, wilks2020, wilks::Formula::Wilks2020, "82.5", "600");
BENCHMARK_CAPTURE(Score, gl, wilks::Formula::IpfGl, "82.5", "600");
BENCHMARK_CAPTURE(Score, dotsLong, wilks::Formula::Dots, "82.123456789012345678901234567890", "600.5");
BENCHMARK_CAPTURE(Score, glLong, wilks::Formula::IpfGl, "82.123456789012345678901234567890", "600.5");
BENCHMARK_CAPTURE(Score, glHuge, wilks::Formula::IpfGl, "1e4000", "600");

} // namespace

BENCHMARK_MAIN();
