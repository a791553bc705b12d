// The numeric core side by side with the C library calls it competes with.
//
//   ReadDecimal vs strtold_l, FormatFixed vs snprintf("%.17Le"), and one whole
//   recalculation (two reads, the model, one format) vs one strtold_l plus one snprintf.
#include "decimal_text.h"
#include "recalculation.h"
#include "wilks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

const locale_t kC = newlocale(LC_ALL_MASK, "C", nullptr);
const wilks::Real kScore = wilks::ComputeWilksScore(0, wilks::ReadDecimal("82.5", '.'), wilks::ReadDecimal("600", '.'));
const long double kScoreInTheLibrary = 401.943916201236304625L; // the same score, for the C library

void ReadDecimal(benchmark::State& state, const char* text)
{
    wilks::Real value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wilks::TryReadDecimal(text, '.', value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK_CAPTURE(ReadDecimal, bodyWeight, "82.5");
BENCHMARK_CAPTURE(ReadDecimal, total, "600");
BENCHMARK_CAPTURE(ReadDecimal, empty, "");
BENCHMARK_CAPTURE(ReadDecimal, long, "123456789.123456789012345678901234567890E-15");
// The extremes of the exact path: the largest power of ten, and the most significant
// digits the whole-number rule lets through (4933) near the smallest subnormal.
BENCHMARK_CAPTURE(ReadDecimal, extremeLarge, "3E4929");
const std::string kManyDigits = "0." + std::string(4900, '0') + std::string(4932, '7') + "1E-50";
BENCHMARK_CAPTURE(ReadDecimal, extremeSmall, kManyDigits.c_str());

void Strtold(benchmark::State& state, const char* text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(strtold_l(text, nullptr, kC));
}
BENCHMARK_CAPTURE(Strtold, bodyWeight, "82.5");
BENCHMARK_CAPTURE(Strtold, total, "600");
BENCHMARK_CAPTURE(Strtold, long, "123456789.123456789012345678901234567890E-15");

void FormatFixed(benchmark::State& state)
{
    const int digits = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(wilks::FormatFixed(kScore, digits, digits + 3, '.'));
}
BENCHMARK(FormatFixed)->Arg(4)->Arg(0)->Arg(10);

// The largest and the smallest normal values: the longest exact 18-digit steps.
void FormatFixedExtreme(benchmark::State& state)
{
    const wilks::Real value = wilks::FromBits(state.range(0) ? wilks::ExtendedBits{0x7FFE, ~0ull}
                                                             : wilks::ExtendedBits{0x0001, 1ull << 63});
    for (auto _ : state)
        benchmark::DoNotOptimize(wilks::FormatFixed(value, 4, 7, '.'));
}
BENCHMARK(FormatFixedExtreme)->Arg(1)->Arg(0);

void Snprintf17(benchmark::State& state)
{
    char text[40];
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%.17Le", kScoreInTheLibrary);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(Snprintf17);

void ComputeWilksScore(benchmark::State& state)
{
    wilks::Real w = wilks::ReadDecimal("82.5", '.'), total = wilks::ReadDecimal("600", '.');
    for (auto _ : state) {
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(wilks::ComputeWilksScore(0, w, total));
    }
}
BENCHMARK(ComputeWilksScore);

// The goal: Recalculation at most 1.5 x LibraryBaseline.
void Recalculation(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(wilks::Recalculate(0, "82.5", "600", 4, '.'));
}
BENCHMARK(Recalculation);

void RecalculationComplaint(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(wilks::Recalculate(0, "", "", 4, '.'));
}
BENCHMARK(RecalculationComplaint);

void LibraryBaseline(benchmark::State& state)
{
    char text[40];
    for (auto _ : state) {
        const long double value = strtold_l("82.5", nullptr, kC);
        benchmark::DoNotOptimize(value);
        std::snprintf(text, sizeof text, "%.17Le", kScoreInTheLibrary);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(LibraryBaseline);

} // namespace

BENCHMARK_MAIN();
