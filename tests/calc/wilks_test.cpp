#include "errors.h"
#include "extended.h"
#include "long_double_values.h"
#include "wilks.h"

#ifdef WILKS_ENGINE_X87
#include "fpu.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wilks {
namespace {

using test::ComputeWilksScore;
using test::HexOf;

struct CoefficientRow {
    const char* name;
    Real value;
    ExtendedBits bits;
};

TEST(WilksCoefficients, AreTheNearestExtendedValuesBitForBit)
{
    const CoefficientRow rows[] = {
        {"men a", MenCoefficients.a, {0xC006, 0xD80C29E75A16CCCB}},
        {"men b", MenCoefficients.b, {0x4003, 0x8215C739E5D4DB8F}},
        {"men c", MenCoefficients.c, {0xBFF6, 0x9C8AD02821065FEB}},
        {"men d", MenCoefficients.d, {0xBFF5, 0x951220690120667D}},
        {"men e", MenCoefficients.e, {0x3FED, 0xEB81929794D823F9}},
        {"men f", MenCoefficients.f, {0xBFE4, 0xDDCAC7CC1E5C7A95}},
        {"women a", WomenCoefficients.a, {0x4008, 0x9494518E389D1475}},
        {"women b", WomenCoefficients.b, {0xC003, 0xD9E84B8EB77BF759}},
        {"women c", WomenCoefficients.c, {0x3FFE, 0xD23511AA20744499}},
        {"women d", WomenCoefficients.d, {0xBFF8, 0x987DCF4B45BB5881}},
        {"women e", WomenCoefficients.e, {0x3FF0, 0xC674F99122EAF819}},
        {"women f", WomenCoefficients.f, {0xBFE7, 0xC26EE43218D4D6BD}},
    };
    for (const CoefficientRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HexOf(row.value), wilks::HexOf(row.bits));
    }
}

TEST(ExtendedBits, HexOfWritesTheExponentWordThenTheSignificand)
{
    EXPECT_EQ(HexOf(1.0L), "3FFF8000000000000000");
    EXPECT_EQ(HexOf(-0.0L), "80000000000000000000");
    EXPECT_EQ(HexOf(3.6451995318824746025E-4951L), "00000000000000000001");
    EXPECT_EQ(HexOf(1.18973149535723176502E4932L), "7FFEFFFFFFFFFFFFFFFF");
}

struct ScoreRow {
    int sex;
    long double bodyWeight, total;
    long double score; // the exact extended result, written to 21 significant digits
};

TEST(ComputeWilksScore, GivesTheExactExtendedResults)
{
    const ScoreRow rows[] = {
        {kMen, 100.0L, 700.0L, 426.012350334655632789L},
        {kMen, 82.5L, 600.0L, 401.943916201236304625L},
        {kMen, 35.0L, 100.0L, 160.647596828298462573L},
        {kMen, 205.0L, 1000.0L, 531.700581784710932243L},
        {kWomen, 60.0L, 400.0L, 445.954750117220173278L},
        {kWomen, 30.0L, 100.0L, 166.111690636288997364L},
        {kWomen, 150.0L, 500.0L, 384.740999408464057346L},
    };
    for (const ScoreRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "sex " << row.sex << ", " << double(row.bodyWeight) << " kg");
        EXPECT_EQ(HexOf(ComputeWilksScore(row.sex, row.bodyWeight, row.total)), HexOf(row.score));
    }
}

TEST(ComputeWilksScore, ZeroAndNegativeTotalsAreComputedLikeAnyOther)
{
    EXPECT_EQ(HexOf(ComputeWilksScore(kMen, 100.0L, 0.0L)), HexOf(0.0L));
    EXPECT_EQ(HexOf(ComputeWilksScore(kMen, 100.0L, -0.0L)), HexOf(-0.0L));
    EXPECT_EQ(HexOf(ComputeWilksScore(kWomen, 60.0L, -400.0L)), HexOf(-ComputeWilksScore(kWomen, 60.0L, 400.0L)));
}

TEST(ComputeWilksScore, TheSexSelectsTheCoefficients)
{
    EXPECT_NE(HexOf(ComputeWilksScore(kMen, 100.0L, 500.0L)), HexOf(ComputeWilksScore(kWomen, 100.0L, 500.0L)));
}

TEST(ComputeWilksScore, OverflowsFromTotal2_3795E4929WhateverTheSexAndWeight)
{
    const long double below = 2.3794E4929L, above = 2.3795E4929L;
    const struct {
        int sex;
        long double w;
    } weights[] = {{kMen, 35.0L}, {kMen, 202.03L}, {kMen, 205.0L}, {kWomen, 30.0L}, {kWomen, 150.0L}};
    for (const auto& row : weights) {
        SCOPED_TRACE(testing::Message() << "sex " << row.sex << ", " << double(row.w) << " kg");
        EXPECT_FALSE(ComputeWilksScore(row.sex, row.w, below).IsInfinite());
        EXPECT_FALSE(ComputeWilksScore(row.sex, row.w, -below).IsInfinite());
        EXPECT_THROW(ComputeWilksScore(row.sex, row.w, above), EOverflow);
        EXPECT_THROW(ComputeWilksScore(row.sex, row.w, -above), EOverflow);
        EXPECT_THROW(ComputeWilksScore(row.sex, row.w, 1.18973149535723176502E4932L), EOverflow);
    }
}

#ifdef WILKS_ENGINE_X87
// The message itself: OverflowCarriesItsMessage, on both engines.
TEST(ComputeWilksScore, OverflowLeavesTheFlagsAsFound)
{
    fpu::ClearStatusFlags();
    EXPECT_THROW(ComputeWilksScore(kMen, 100.0L, 3E4929L), EOverflow);
    EXPECT_EQ(fpu::StatusFlags(), 0);

    ComputeWilksScore(kMen, 100.0L, 700.0L); // inexact, normally
    EXPECT_EQ(fpu::StatusFlags(), 0);

    // Flags the caller had raised stay raised.
    volatile long double tiny = std::numeric_limits<long double>::min();
    volatile long double underflow = tiny * tiny;
    (void)underflow;
    const std::uint16_t raised = fpu::StatusFlags();
    ASSERT_NE(raised, 0);
    EXPECT_THROW(ComputeWilksScore(kMen, 100.0L, 3E4929L), EOverflow);
    EXPECT_EQ(fpu::StatusFlags(), raised);
    fpu::ClearStatusFlags();
}
#endif

TEST(ComputeWilksScore, OverflowCarriesItsMessage)
{
    try {
        ComputeWilksScore(kMen, 100.0L, 3E4929L);
        FAIL() << "no overflow";
    } catch (const EOverflow& e) {
        EXPECT_EQ(e.Message(), "Floating point overflow");
        EXPECT_EQ(WithClosingFullStop(e.Message()), "Floating point overflow.");
    }
}

TEST(WithClosingFullStop, AppendsAFullStopAfterCharactersSortedAfterIt)
{
    const struct {
        const char* message;
        const char* shown;
    } rows[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"Ends with a full stop.", "Ends with a full stop."},
        {"Ends with a digit 7", "Ends with a digit 7."},
        {"Кириллица", "Кириллица."},
        {"Exclaims!", "Exclaims!"},
        {"Dash -", "Dash -"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WithClosingFullStop(row.message), row.shown) << row.message;
}

} // namespace
} // namespace wilks
