// ReadDecimal, the 18-digit step of FormatFixed and ComputeWilksScore checked against
// MPFR, an independent exact implementation, on random inputs with fixed seeds. Values are
// compared by their encoding, so the same test checks whichever engine it is built with.
#include "decimal_text.h"
#include "extended.h"
#include "mpfr_extended.h"
#include "wilks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace wilks {
namespace {

using oracle::Number;

// With WILKS_ORACLE_CORPUS naming a folder, every text, value and score input checked here
// is also written there as input lines for wilks-batch, one file per decimal separator
// ("corpus-46.txt" for "."), so that the two engines' batch scorers can be compared on
// exactly this set (tests/calc/batch_engines_agree.sh).
class Corpus {
public:
    static void Text(const std::string& text, char separator) { Line(separator, "0\t100\t" + text); }
    static void Value(ExtendedBits x) { Line('.', "1\t60\t" + Decimal(x)); }
    static void Score(int sex, ExtendedBits w, ExtendedBits total)
    {
        Line('.', std::to_string(sex) + "\t" + Decimal(w) + "\t" + Decimal(total));
    }

private:
    static void Line(char separator, const std::string& line)
    {
        static const char* folder = std::getenv("WILKS_ORACLE_CORPUS");
        static std::map<char, std::unique_ptr<std::ofstream>> files;
        if (folder == nullptr || *folder == '\0')
            return;
        std::unique_ptr<std::ofstream>& file = files[separator];
        if (!file)
            file = std::make_unique<std::ofstream>(std::string(folder) + "/corpus-" +
                                                   std::to_string(static_cast<int>(separator)) + ".txt");
        *file << line << '\n';
    }
    // 21 significant digits: enough to read back as exactly the same extended value.
    static std::string Decimal(ExtendedBits x)
    {
        const auto emin = mpfr_get_emin(), emax = mpfr_get_emax();
        oracle::UseExtendedRange();
        long exponent;
        const std::string digits = oracle::RoundedDigits(x, 21, exponent);
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
        const bool negative = (x.signExponent & extended::kSignBit) != 0;
        return (negative ? "-0." : "0.") + digits + "E" + std::to_string(exponent);
    }
};

// MPFR's default range, wide enough for exact midpoints around the extended extremes.
void UseWideRange()
{
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

// Each draw's fixed seed, or, with WILKS_ORACLE_SEED set, that number mixed into it: the
// same checks on operands never drawn before.
std::uint64_t Seed(std::uint64_t fixed)
{
    static const char* extra = std::getenv("WILKS_ORACLE_SEED");
    return extra == nullptr ? fixed : fixed ^ (std::strtoull(extra, nullptr, 10) * 0x9E3779B97F4A7C15ULL);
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
    ExtendedBits value;
};

constexpr ExtendedBits kNegativeZero = {extended::kSignBit, 0};
constexpr ExtendedBits kLargest = {0x7FFE, 0xFFFFFFFFFFFFFFFF};

ExtendedBits Negated(ExtendedBits x) { return {static_cast<std::uint16_t>(x.signExponent ^ extended::kSignBit), x.significand}; }

Expected OracleRead(bool negative, const std::string& whole, const std::string& fraction, long exponent)
{
    std::string digits = whole + fraction;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {true, negative ? kNegativeZero : ExtendedBits{}};
    digits.erase(0, first);
    ExtendedBits wholeValue;
    oracle::UseExtendedRange();
    if (digits.size() > 4933 || !oracle::ReadNearest(digits, wholeValue))
        return {false, {}}; // the whole-number mantissa alone overflows
    ExtendedBits value;
    if (!oracle::ReadNearest(digits + "e" + std::to_string(exponent - static_cast<long>(fraction.size())), value))
        return {false, {}};
    return {true, negative ? Negated(value) : value};
}

void CheckRead(const std::string& text, char separator, const Expected& expected)
{
    Corpus::Text(text, separator);
    Real value;
    const bool number = TryReadDecimal(text, separator, value);
    ASSERT_EQ(number, expected.number) << text.substr(0, 200);
    if (number) {
        ASSERT_EQ(HexOf(value), HexOf(expected.value)) << text.substr(0, 200);
    }
}

TEST(ReadDecimalOracle, RandomTextsAreCorrectlyRounded)
{
    std::mt19937_64 random(Seed(20261212));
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
std::string MidpointText(ExtendedBits x, std::string& digits, long& exponent)
{
    UseWideRange();
    Number mid(160), step(160);
    oracle::Set(mid.x, x);
    const int e = oracle::UnitExponent(x);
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
    std::mt19937_64 random(Seed(4951));
    std::vector<ExtendedBits> values = {kLargest, {0, 1}, {0, 0}, {1, extended::kIntegerBit},
                                        {0x3FFF, extended::kIntegerBit}, {0, extended::kIntegerBit - 1}};
    // Below about 2^-7000 a midpoint has more than 4933 significant digits, which the
    // whole-number rule refuses anyway: most cases lie above, some anywhere.
    const Spread spreads[] = {Spread::NearOne, Spread::AboveTwoToMinus7000, Spread::AboveTwoToMinus7000,
                              Spread::Everywhere};
    for (int i = 0; i < 12000; ++i)
        values.push_back(RandomExtended(random, spreads[i % 4]));
    int numbers = 0;
    for (ExtendedBits x : values) {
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
    const ExtendedBits max = kLargest;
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
    CheckRead(midWhole, '.', {false, {}});
    // Scaled down the value is fine, but the mantissa as a whole number is not.
    CheckRead(midWhole + "E-10", '.', {false, {}});
    CheckRead(midWhole.substr(0, 4923) + "." + midWhole.substr(4923), '.', {false, {}});
    std::string justBelow = midWhole;
    --justBelow[justBelow.find_last_not_of('0')];
    CheckRead(justBelow + "E-10", '.', OracleRead(false, justBelow, "", -10));
}

// The 18-digit step against MPFR's 18 digits rounded to nearest, ties to even.
void CheckEighteenDigits(ExtendedBits x)
{
    Corpus::Value(x);
    long exponent;
    std::string digits = oracle::RoundedDigits(x, 18, exponent);
    while (digits.back() == '0')
        digits.pop_back();
    const RoundedDecimal r = RoundToSignificantDigits(x);
    ASSERT_EQ(r.Digits(), digits) << HexOf(x);
    ASSERT_EQ(r.exponent, exponent) << HexOf(x);
    ASSERT_EQ(r.negative, (x.signExponent & extended::kSignBit) != 0) << HexOf(x);
}

TEST(RoundToSignificantDigitsOracle, RandomValuesGiveTheExactlyRoundedEighteenDigits)
{
    std::mt19937_64 random(Seed(18));
    oracle::UseExtendedRange();
    for (int i = 0; i < 100000; ++i) {
        ExtendedBits bits = RandomExtended(random, i % 2 == 0 ? Spread::NearOne : Spread::Everywhere);
        if (bits.signExponent == 0) {
            bits.signExponent = 1;
            bits.significand |= 1ull << 63;
        }
        if (i % 3 == 0)
            bits.signExponent |= 0x8000;
        ASSERT_NO_FATAL_FAILURE(CheckEighteenDigits(bits));
    }
}

// n x 2^-m as an extended value, for 2^63 > n > 0.
ExtendedBits Scaled(std::uint64_t n, int m)
{
    int shift = 0;
    while ((n << shift >> 63) == 0)
        ++shift;
    return {static_cast<std::uint16_t>(extended::kBias + 63 - shift - m), n << shift};
}

TEST(RoundToSignificantDigitsOracle, ExactTiesGoToEvenAndTheirNeighboursDoNot)
{
    // x = N / 2^m with N odd: its decimal form is N x 5^m / 10^m, whose last digit is 5.
    // With 19 significant digits that is an exact tie at 18.
    std::mt19937_64 random(Seed(1005));
    oracle::UseExtendedRange();
    int ties = 0;
    for (int i = 0; i < 40000; ++i) {
        const int m = static_cast<int>(random() % 25); // 5^24 x 17 still has 19 digits
        std::uint64_t five = 1;
        for (int k = 0; k < m; ++k)
            five *= 5;
        const std::uint64_t low = (1000000000000000000u + five - 1) / five;
        const std::uint64_t high = std::min<std::uint64_t>(10000000000000000000u / five, ~std::uint64_t(0) >> 1);
        std::uint64_t n = low + random() % (high - low);
        n |= 1;
        if (n % 5 == 0)
            n += 2;
        const ExtendedBits tie = Scaled(n, m);
        const ExtendedBits below = {tie.signExponent, tie.significand - 1};
        const ExtendedBits above = {tie.signExponent, tie.significand + 1};
        for (ExtendedBits x : {tie, below, above})
            ASSERT_NO_FATAL_FAILURE(CheckEighteenDigits(x));
        long exponent;
        ties += oracle::ExactDigits(tie, exponent).size() == 19;
    }
    EXPECT_GT(ties, 30000) << "most cases must be real ties";
}

// The model's twenty operations, one MPFR operation each at 64 bits, to nearest.
ExtendedBits OracleScore(int sex, Real w, Real total)
{
    const WilksCoefficients& k = CoefficientsFor(sex);
    Number s, t, x, c;
    oracle::Set(x.x, BitsOf(w));
    auto term = [&](Real coefficient, int power) {
        oracle::Set(c.x, BitsOf(coefficient));
        mpfr_mul(t.x, c.x, x.x, MPFR_RNDN);
        for (int i = 1; i < power; ++i)
            mpfr_mul(t.x, t.x, x.x, MPFR_RNDN);
        mpfr_add(s.x, s.x, t.x, MPFR_RNDN);
    };
    oracle::Set(c.x, BitsOf(k.b));
    mpfr_mul(s.x, c.x, x.x, MPFR_RNDN);
    oracle::Set(c.x, BitsOf(k.a));
    mpfr_add(s.x, s.x, c.x, MPFR_RNDN);
    term(k.c, 2);
    term(k.d, 3);
    term(k.e, 4);
    term(k.f, 5);
    Number n;
    oracle::Set(n.x, BitsOf(total));
    mpfr_mul_ui(n.x, n.x, 500, MPFR_RNDN);
    mpfr_div(n.x, n.x, s.x, MPFR_RNDN);
    return oracle::BitsOf(n.x);
}

TEST(ComputeWilksScoreOracle, EveryOperationRoundsOnceInTheFixedOrder)
{
    std::mt19937_64 random(Seed(500));
    oracle::UseExtendedRange();
    int scored = 0;
    for (int i = 0; i < 50000; ++i) {
        const int sex = static_cast<int>(i % 2);
        const BodyWeightRange& range = BodyWeightRangeFor(sex);
        // A random weight from 16 to 256 kg, kept when it is in the sex's range.
        const Real w = FromBits({static_cast<std::uint16_t>(0x4003 + random() % 4), random() | extended::kIntegerBit});
        if (!range.Contains(w))
            continue;
        const Real total = i % 4 == 0 ? Real::FromUnsigned(random() % 2000)
                                      : Real::FromBits(Scaled((random() | 1) >> 1, static_cast<int>(random() % 32000) - 16000));
        ++scored;
        Corpus::Score(sex, BitsOf(w), BitsOf(total));
        ASSERT_EQ(HexOf(ComputeWilksScore(sex, w, total)), HexOf(OracleScore(sex, w, total)))
            << sex << " " << HexOf(w) << " " << HexOf(total);
    }
    EXPECT_GT(scored, 20000);
}

} // namespace
} // namespace wilks
