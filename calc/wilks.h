// The Wilks model: score = total x 500 / D(w), D a fifth-degree polynomial of the
// body weight w with one coefficient set per sex.
#pragma once

namespace wilks {

struct WilksCoefficients {
    long double a, b, c, d, e, f; // named after the power of w they multiply: 0 .. 5
};

// Each coefficient is the extended value nearest to the decimal literal (the compiler
// rounds long double literals correctly; the tests compare the bits).
inline constexpr WilksCoefficients MenCoefficients = {
    -216.0475144L, 16.2606339L, -0.002388645L, -0.00113732L, 7.01863E-06L, -1.291E-08L};
inline constexpr WilksCoefficients WomenCoefficients = {
    594.31747775582L, -27.23842536447L, 0.82112226871L, -0.00930733913L, 4.731582E-05L, -9.054E-08L};

inline constexpr int kMen = 0;
inline constexpr int kWomen = 1;

// Accepted body weights in kilograms, both ends included, compared exactly.
struct BodyWeightRange {
    long double low, high;
    constexpr bool Contains(long double w) const { return w >= low && w <= high; }
};
inline constexpr BodyWeightRange MenBodyWeightRange = {35.0L, 205.0L};
inline constexpr BodyWeightRange WomenBodyWeightRange = {30.0L, 150.0L};

inline constexpr long double kScaleFactor = 500.0L;

const WilksCoefficients& CoefficientsFor(int sexIndex);
const BodyWeightRange& BodyWeightRangeFor(int sexIndex);

// The score for a body weight inside the sex's range (not checked here). Returns false,
// leaving `score` alone, when total x 500 overflows the extended range. Leaves the x87
// control word and exception flags as it found them.
bool TryComputeWilksScore(int sexIndex, long double bodyWeight, long double total, long double& score) noexcept;

// The same, raising EOverflow ("Floating point overflow") on overflow.
long double ComputeWilksScore(int sexIndex, long double bodyWeight, long double total);

} // namespace wilks
