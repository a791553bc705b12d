// The Wilks model: score = total x 500 / D(w), D a fifth-degree polynomial of the body
// weight w with one coefficient set per sex.
#pragma once

#include "real.h"

namespace wilks {

struct WilksCoefficients {
    Real a, b, c, d, e, f; // named after the power of w they multiply: 0 .. 5
};

// Each coefficient is the extended value nearest to the decimal beside it, given by its
// encoding (the tests read each decimal and compare the bits).
inline constexpr WilksCoefficients MenCoefficients = {
    FromBits({0xC006, 0xD80C29E75A16CCCB}), // -216.0475144
    FromBits({0x4003, 0x8215C739E5D4DB8F}), // 16.2606339
    FromBits({0xBFF6, 0x9C8AD02821065FEB}), // -0.002388645
    FromBits({0xBFF5, 0x951220690120667D}), // -0.00113732
    FromBits({0x3FED, 0xEB81929794D823F9}), // 7.01863E-06
    FromBits({0xBFE4, 0xDDCAC7CC1E5C7A95}), // -1.291E-08
};
inline constexpr WilksCoefficients WomenCoefficients = {
    FromBits({0x4008, 0x9494518E389D1475}), // 594.31747775582
    FromBits({0xC003, 0xD9E84B8EB77BF759}), // -27.23842536447
    FromBits({0x3FFE, 0xD23511AA20744499}), // 0.82112226871
    FromBits({0xBFF8, 0x987DCF4B45BB5881}), // -0.00930733913
    FromBits({0x3FF0, 0xC674F99122EAF819}), // 4.731582E-05
    FromBits({0xBFE7, 0xC26EE43218D4D6BD}), // -9.054E-08
};

inline constexpr int kMen = 0;
inline constexpr int kWomen = 1;

// Accepted body weights in kilograms, both ends included, compared exactly (in the
// model's own environment, like the score: a subnormal weight faults under no control word).
struct BodyWeightRange {
    Real low, high;
    bool Contains(Real w) const noexcept;
};
inline constexpr BodyWeightRange MenBodyWeightRange = {FromBits({0x4004, 0x8C00000000000000}),  // 35
                                                       FromBits({0x4006, 0xCD00000000000000})}; // 205
inline constexpr BodyWeightRange WomenBodyWeightRange = {FromBits({0x4003, 0xF000000000000000}),  // 30
                                                         FromBits({0x4006, 0x9600000000000000})}; // 150

inline constexpr Real kScaleFactor = FromBits({0x4007, 0xFA00000000000000}); // 500

const WilksCoefficients& CoefficientsFor(int sexIndex);
const BodyWeightRange& BodyWeightRangeFor(int sexIndex);

// The score for a body weight inside the sex's range (not checked here). Returns false,
// leaving `score` alone, when total x 500 overflows the extended range. Computes with
// rounding to nearest, a 64-bit significand and every exception masked, whatever the
// caller's control word says, and leaves the x87 control word and exception flags as it
// found them (the portable engine touches neither).
bool TryComputeWilksScore(int sexIndex, Real bodyWeight, Real total, Real& score) noexcept;

// The same, raising EOverflow ("Floating point overflow") on overflow.
Real ComputeWilksScore(int sexIndex, Real bodyWeight, Real total);

} // namespace wilks
