// ReadDecimal, the 18-digit step of FormatFixed and ComputeWilksScore checked against
// MPFR, an independent exact implementation, on random inputs with fixed seeds.
#include "decimal_text.h"
#include "extended.h"
#include "mpfr_extended.h"
#include "wilks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace wilks {
namespace {

using oracle::Number;

// MPFR's default range, wide enough for exact midpoints around the extended extremes.
void UseWideRange()
{
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

std::string RandomDigits(std::mt19937_64& random, std::size_t count)
{
    std::string digits(count, '0');
    for (char& c : digits)
        c = static_cast<char>('0' + random() % 10);
    return digits;
}

// What the reader must give for a number written as sign, whole digits, fraction digits
// and exponent: MPFR reads the same number written as an integer with a power of ten.
struct Expected {
    bool number;
    long double value;
};

Expected OracleRead(bool negative, const std::string& whole, const std::string& fraction, long exponent)
{
    std::string digits = whole + fraction;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {true, negative ? -0.0L : 0.0L};
    digits.erase(0, first);
    long double wholeValue;
    oracle::UseExtendedRange();
    if (digits.size() > 4933 || !oracle::ReadNearest(digits, wholeValue))
        return {false, 0}; // the whole-number mantissa alone overflows
    long double value;
    if (!oracle::ReadNearest(digits + "e" + std::to_string(exponent - static_cast<long>(fraction.size())), value))
        return {false, 0};
    return {true, negative ? -value : value};
}

void CheckRead(const std::string& text, char separator, const Expected& expected)
{
    long double value = 0;
    const bool number = TryReadDecimal(text, separator, value);
    ASSERT_EQ(number, expected.number) << text.substr(0, 200);
    if (number) {
        ASSERT_EQ(HexOf(value), HexOf(expected.value)) << text.substr(0, 200);
    }
}

TEST(ReadDecimalOracle, RandomTextsAreCorrectlyRounded)
{
    std::mt19937_64 random(20261212);
    const char separators[] = {'.', ',', '#'};
    for (int i = 0; i < 100000; ++i) {
        const bool negative = random() % 2;
        const std::string whole = RandomDigits(random, random() % 22);
        std::string fraction = RandomDigits(random, random() % 22);
        const bool hasSeparator = !fraction.empty() || whole.empty() || random() % 4 == 0;
        if (!hasSeparator)
            fraction.clear();
        // Spread the decimal magnitude over the whole range and a little past both ends.
        const long power = static_cast<long>(random() % 9930) - 4975;
        long exponent = std::clamp<long>(power - static_cast<long>(whole.size()), -4999, 4999);
        if (random() % 8 == 0)
            exponent = static_cast<long>(random() % 61) - 30;
        const char separator = separators[i % 3];

        std::string text = std::string(random() % 3, ' ') + (negative ? "-" : (random() % 4 ? "" : "+")) + whole;
        if (hasSeparator)
            text += separator + fraction;
        text += (random() % 2 ? "E" : "e") + std::to_string(exponent) + std::string(random() % 2, ' ');
        CheckRead(text, separator, OracleRead(negative, whole, fraction, exponent));
        if (HasFatalFailure())
            return;
    }
}

enum class Spread { NearOne, Everywhere, AboveTwoToMinus7000 };

// A random positive extended value, normal or subnormal, as its bits.
ExtendedBits RandomExtended(std::mt19937_64& random, Spread spread)
{
    ExtendedBits bits;
    switch (spread) {
    case Spread::NearOne:
        bits.signExponent = static_cast<std::uint16_t>(16383 - 200 + random() % 400);
        break;
    case Spread::Everywhere:
        bits.signExponent = static_cast<std::uint16_t>(random() % 32767);
        break;
    case Spread::AboveTwoToMinus7000:
        bits.signExponent = static_cast<std::uint16_t>(16383 - 7000 + random() % (32767 - 16383 + 7000));
        break;
    }
    bits.significand = random() | (bits.signExponent != 0 ? 1ull << 63 : 0);
    if (bits.signExponent == 0)
        bits.significand &= ~(1ull << 63);
    return bits;
}

// The exact midpoint between x and its successor, as "0.<digits>E<exponent>".
std::string MidpointText(long double x, std::string& digits, long& exponent)
{
    UseWideRange();
    Number mid(160), step(160);
    mpfr_set_ld(mid.x, x, MPFR_RNDN);
    const int e = x == 0 ? -16444 : std::max(std::ilogb(x) - 63, -16445);
    mpfr_set_ui_2exp(step.x, 1, e - 1, MPFR_RNDN); // half of x's unit in the last place
    mpfr_add(mid.x, mid.x, step.x, MPFR_RNDN);      // exact at 160 bits
    const std::size_t count = 40 + static_cast<std::size_t>(std::abs(e - 1) * 0.7);
    char* text = mpfr_get_str(nullptr, &exponent, 10, count, mid.x, MPFR_RNDN);
    digits = text;
    mpfr_free_str(text);
    while (digits.back() == '0')
        digits.pop_back();
    return "0." + digits + "E" + std::to_string(exponent);
}

TEST(ReadDecimalOracle, HalfwayAndNearHalfwayTextsRoundCorrectly)
{
    std::mt19937_64 random(4951);
    std::vector<long double> values = {std::numeric_limits<long double>::max(),
                                       std::numeric_limits<long double>::denorm_min(), 0.0L,
                                       std::numeric_limits<long double>::min(), 1.0L};
    // Below about 2^-7000 a midpoint has more than 4933 significant digits, which the
    // whole-number rule refuses anyway: most cases lie above, some anywhere.
    const Spread spreads[] = {Spread::NearOne, Spread::AboveTwoToMinus7000, Spread::AboveTwoToMinus7000,
                              Spread::Everywhere};
    for (int i = 0; i < 12000; ++i)
        values.push_back(FromBits(RandomExtended(random, spreads[i % 4])));
    int numbers = 0;
    for (long double x : values) {
        std::string digits;
        long exponent;
        const std::string tie = MidpointText(x, digits, exponent);
        std::string below = digits;
        --below.back(); // the last digit of an exact midpoint is never zero
        const std::string texts[] = {tie, "0." + digits + "1E" + std::to_string(exponent),
                                     "0." + below + "999E" + std::to_string(exponent)};
        for (const std::string& text : texts) {
            const std::size_t e = text.find('E');
            const Expected expected = OracleRead(false, "0", text.substr(2, e - 2), exponent);
            numbers += expected.number;
            CheckRead(text, '.', expected);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(numbers, 24000) << "most texts must be numbers, not refusals";
}

TEST(ReadDecimalOracle, TheLargestValueAndTheWholeNumberRule)
{
    const long double max = std::numeric_limits<long double>::max();
    long exponent;
    oracle::UseExtendedRange();
    const std::string maxDigits = oracle::ExactDigits(max, exponent);
    ASSERT_EQ(exponent, 4933);
    const std::string whole = maxDigits + std::string(4933 - maxDigits.size(), '0');
    CheckRead(whole, '.', {true, max});
    CheckRead(whole + ".", '.', {true, max});
    CheckRead(whole + "E-4000", '.', OracleRead(false, whole, "", -4000));

    std::string midpoint;
    MidpointText(max, midpoint, exponent); // 2^16384 - 2^16319: rounds up to infinity
    ASSERT_EQ(exponent, 4933);
    const std::string midWhole = midpoint + std::string(4933 - midpoint.size(), '0');
    CheckRead(midWhole, '.', {false, 0});
    // Scaled down the value is fine, but the mantissa as a whole number is not.
    CheckRead(midWhole + "E-10", '.', {false, 0});
    CheckRead(midWhole.substr(0, 4923) + "." + midWhole.substr(4923), '.', {false, 0});
    std::string justBelow = midWhole;
    --justBelow[justBelow.find_last_not_of('0')];
    CheckRead(justBelow + "E-10", '.', OracleRead(false, justBelow, "", -10));
}

// The 18-digit step against MPFR's 18 digits rounded to nearest, ties to even.
void CheckEighteenDigits(long double x)
{
    long exponent;
    std::string digits = oracle::RoundedDigits(x, 18, exponent);
    while (digits.back() == '0')
        digits.pop_back();
    const RoundedDecimal r = RoundToSignificantDigits(x);
    ASSERT_EQ(r.Digits(), digits) << HexOf(x);
    ASSERT_EQ(r.exponent, exponent) << HexOf(x);
    ASSERT_EQ(r.negative, std::signbit(x)) << HexOf(x);
}

TEST(RoundToSignificantDigitsOracle, RandomValuesGiveTheExactlyRoundedEighteenDigits)
{
    std::mt19937_64 random(18);
    oracle::UseExtendedRange();
    for (int i = 0; i < 100000; ++i) {
        ExtendedBits bits = RandomExtended(random, i % 2 == 0 ? Spread::NearOne : Spread::Everywhere);
        if (bits.signExponent == 0) {
            bits.signExponent = 1;
            bits.significand |= 1ull << 63;
        }
        if (i % 3 == 0)
            bits.signExponent |= 0x8000;
        ASSERT_NO_FATAL_FAILURE(CheckEighteenDigits(FromBits(bits)));
    }
}

TEST(RoundToSignificantDigitsOracle, ExactTiesGoToEvenAndTheirNeighboursDoNot)
{
    // x = N / 2^m with N odd: its decimal form is N x 5^m / 10^m, whose last digit is 5.
    // With 19 significant digits that is an exact tie at 18.
    std::mt19937_64 random(1005);
    oracle::UseExtendedRange();
    int ties = 0;
    for (int i = 0; i < 40000; ++i) {
        const int m = static_cast<int>(random() % 25); // 5^24 x 17 still has 19 digits
        long double low = std::ceil(1E18L / std::pow(5.0L, m)), high = 1E19L / std::pow(5.0L, m);
        if (high > 1.8446744073709551615E19L)
            high = 1.8446744073709551615E19L;
        std::uint64_t n = static_cast<std::uint64_t>(low) +
                          random() % static_cast<std::uint64_t>(high - low);
        n |= 1;
        if (n % 5 == 0)
            n += 2;
        const long double tie = std::ldexp(static_cast<long double>(n), -m);
        for (long double x : {tie, std::nextafter(tie, 0.0L), std::nextafter(tie, 1E30L)})
            ASSERT_NO_FATAL_FAILURE(CheckEighteenDigits(x));
        long exponent;
        ties += oracle::ExactDigits(tie, exponent).size() == 19;
    }
    EXPECT_GT(ties, 30000) << "most cases must be real ties";
}

// The model's twenty operations, one MPFR operation each at 64 bits, to nearest.
long double OracleScore(int sex, long double w, long double total)
{
    const WilksCoefficients& k = CoefficientsFor(sex);
    Number s, t, x, c;
    mpfr_set_ld(x.x, w, MPFR_RNDN);
    auto term = [&](long double coefficient, int power) {
        mpfr_set_ld(c.x, coefficient, MPFR_RNDN);
        mpfr_mul(t.x, c.x, x.x, MPFR_RNDN);
        for (int i = 1; i < power; ++i)
            mpfr_mul(t.x, t.x, x.x, MPFR_RNDN);
        mpfr_add(s.x, s.x, t.x, MPFR_RNDN);
    };
    mpfr_set_ld(c.x, k.b, MPFR_RNDN);
    mpfr_mul(s.x, c.x, x.x, MPFR_RNDN);
    mpfr_set_ld(c.x, k.a, MPFR_RNDN);
    mpfr_add(s.x, s.x, c.x, MPFR_RNDN);
    term(k.c, 2);
    term(k.d, 3);
    term(k.e, 4);
    term(k.f, 5);
    Number n;
    mpfr_set_ld(n.x, total, MPFR_RNDN);
    mpfr_mul_ui(n.x, n.x, 500, MPFR_RNDN);
    mpfr_div(n.x, n.x, s.x, MPFR_RNDN);
    return mpfr_get_ld(n.x, MPFR_RNDN);
}

TEST(ComputeWilksScoreOracle, EveryOperationRoundsOnceInTheFixedOrder)
{
    std::mt19937_64 random(500);
    oracle::UseExtendedRange();
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (int i = 0; i < 50000; ++i) {
        const int sex = static_cast<int>(i % 2);
        const BodyWeightRange& range = BodyWeightRangeFor(sex);
        long double w = range.low + (range.high - range.low) * static_cast<long double>(fraction(random));
        w = FromBits({BitsOf(w).signExponent, BitsOf(w).significand ^ (random() & 0x7FF)});
        if (!range.Contains(w))
            continue;
        const long double total = i % 4 == 0 ? static_cast<long double>(random() % 2000)
                                             : std::ldexp(static_cast<long double>(random() | 1),
                                                          static_cast<int>(random() % 32000) - 16000);
        ASSERT_EQ(HexOf(ComputeWilksScore(sex, w, total)), HexOf(OracleScore(sex, w, total)))
            << sex << " " << HexOf(w) << " " << HexOf(total);
    }
}

} // namespace
} // namespace wilks
