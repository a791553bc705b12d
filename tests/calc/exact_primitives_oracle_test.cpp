// The exact path's primitives against GMP and MPFR: BoundLog, BoundExp and BoundExpOfMinus
// must hold the true value and be within a few units of 2^-bits of it, for short rationals
// and for long ones (past 256 bits, another way through), from 32 to 20,000 bits; Natural's
// product (schoolbook below 40 limbs, Karatsuba above, slices for unbalanced operands)
// must be GMP's, limb for limb.
#include "exponential.h"
#include "logarithm.h"
#include "natural.h"
#include "oracle_decimal.h"
#include "oracle_interval.h"
#include "oracle_seed.h"
#include "rational.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace wilks::oracle {
namespace {

// A Natural from GMP's number by shifts and additions of 32-bit limbs (no decimal text
// between them), and back.
Natural NaturalOf(const mpz_class& n)
{
    Natural result;
    const std::size_t limbs = (mpz_sizeinbase(n.get_mpz_t(), 2) + 31) / 32;
    for (std::size_t i = limbs; i-- > 0;) {
        mpz_class limb = n >> static_cast<mp_bitcnt_t>(32 * i);
        limb &= 0xFFFFFFFFu;
        result.ShiftLeft(32);
        result += Natural(limb.get_ui());
    }
    return result;
}

mpz_class MpzOf(const Natural& n) { return mpz_class(n.ToDigits()); }

mpq_class MpqOf(const Rational& r)
{
    const mpq_class q = Ratio(MpzOf(r.Numerator()), MpzOf(r.Denominator()));
    return r.IsNegative() ? mpq_class(-q) : q;
}

Rational RationalOf(const mpq_class& q)
{
    return Rational(q < 0, NaturalOf(abs(q.get_num())), NaturalOf(q.get_den()));
}

// GMP's generator, for its runs of ones and zeros.
class RandomNumbers {
public:
    explicit RandomNumbers(unsigned long seed)
    {
        gmp_randinit_default(state_);
        gmp_randseed_ui(state_, seed);
    }
    ~RandomNumbers() { gmp_randclear(state_); }
    RandomNumbers(const RandomNumbers&) = delete;
    RandomNumbers& operator=(const RandomNumbers&) = delete;

    // A whole number of `bits` bits (its top bit set), long runs of ones and zeros one time
    // in two: the carries' worst cases.
    mpz_class Bits(unsigned long bits)
    {
        mpz_class n;
        if (bits == 0)
            return n;
        if (++count_ % 2)
            mpz_urandomb(n.get_mpz_t(), state_, bits);
        else
            mpz_rrandomb(n.get_mpz_t(), state_, bits);
        mpz_setbit(n.get_mpz_t(), bits - 1);
        return n;
    }

private:
    gmp_randstate_t state_;
    unsigned count_ = 0;
};

// Units of 2^-bits (or of 2^-bits times `scale`) between two rationals, as a double.
double Units(const mpq_class& width, int bits, const mpq_class& scale = 1)
{
    mpz_class unit;
    mpz_ui_pow_ui(unit.get_mpz_t(), 2, static_cast<unsigned long>(bits));
    return mpq_class(width * unit / scale).get_d();
}

// Whether [low, high] holds f(x), at an MPFR precision raised from `precision` until that
// is certain: f(x) may lie closer to a grid point than a fixed precision can tell (ln of
// (2^252 - 7) / (2^252 - 8) lies 10^-74 units of 2^-256 above one). `value`: f(x) then.
bool Encloses(const mpq_class& low, const mpq_class& high, Interval (*f)(const Interval&), const mpq_class& x,
              mpfr_prec_t precision, mpq_class& value)
{
    for (;; precision *= 2) {
        const Interval truth = f(Interval(x, precision));
        value = truth.Middle();
        if (low <= truth.Low() && truth.High() <= high)
            return true;
        if (truth.High() < low || high < truth.Low() || precision > (1 << 22))
            return false;
    }
}

// A rational in units of 2^-bits, for messages: "-3.5", "1.2e+3000".
std::string InUnits(const mpq_class& v, int bits)
{
    mpfr_t x;
    mpfr_init2(x, 64);
    mpfr_set_q(x, v.get_mpq_t(), MPFR_RNDN);
    mpfr_mul_2si(x, x, bits, MPFR_RNDN);
    char* text = nullptr;
    mpfr_asprintf(&text, "%.6Rg", x);
    std::string result = text;
    mpfr_free_str(text);
    mpfr_clear(x);
    return result;
}

// A positive rational: short (both parts up to 64 bits), long (300 to 3,000 bits), near 1,
// or far from it (up to 2^+-3000).
mpq_class RandomRational(RandomNumbers& random, std::mt19937_64& choose)
{
    switch (choose() % 4) {
    case 0:
        return Ratio(random.Bits(1 + choose() % 64), random.Bits(1 + choose() % 64));
    case 1:
        return Ratio(random.Bits(300 + choose() % 2700), random.Bits(300 + choose() % 2700));
    case 2: {
        const mpz_class d = random.Bits(4 + choose() % 400); // at least 8: d - 3 > 0
        return Ratio(d + (choose() % 2 ? 1 : -1) * mpz_class(static_cast<unsigned long>(1 + choose() % 3)), d);
    }
    default: {
        mpq_class q = Ratio(random.Bits(1 + choose() % 100), random.Bits(1 + choose() % 100));
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), 2, choose() % 3000);
        return choose() % 2 ? mpq_class(q * power) : mpq_class(q / power);
    }
    }
}

// A rational x whose f(x) lies within about 2^-(bits + 40) of a point of the grid of
// 2^-bits, on either side: f's inverse of a grid point between `from` and `to`, to
// bits + 40 bits. There a bound's last roundings (its guard bits, a series' tail) decide
// which grid point it may take.
mpq_class NearGridPoint(Interval (*inverse)(const Interval&), double from, double to, int bits,
                        std::mt19937_64& choose)
{
    const mpq_class t = from + (to - from) * (static_cast<double>(choose() >> 11) * 0x1p-53);
    const mpq_class scaled = t * (mpz_class(1) << static_cast<mp_bitcnt_t>(bits));
    const mpz_class m(scaled); // truncated: a grid point
    const Interval x = inverse(Interval(Ratio(m, mpz_class(1) << static_cast<mp_bitcnt_t>(bits)), bits + 40));
    return choose() % 2 ? x.Low() : x.High();
}

const int kBits[] = {32, 33, 53, 64, 100, 128, 255, 256, 257, 500, 1000, 2000, 5000, 20000};

int BitsFor(std::mt19937_64& choose, int i) // 20,000 bits now and then: they take long
{
    const int n = static_cast<int>(sizeof kBits / sizeof kBits[0]);
    return kBits[i % 40 == 0 ? n - 1 : static_cast<int>(choose() % (n - 1))];
}

TEST(ExactPrimitivesOracle, BoundLogHoldsTheLogarithmWithinAFewUnits)
{
    RandomNumbers random(Seed(100));
    std::mt19937_64 choose(Seed(101));
    UseWidestRange();
    double widest = 0;
    int failures = 0;
    for (int i = 0; i < 1200 && failures < 5; ++i) {
        const int bits = BitsFor(choose, i);
        const mpq_class q = i % 4 == 3 ? NearGridPoint(Exp, -30, 30, bits, choose) : RandomRational(random, choose);
        const LogarithmBounds b = BoundLog(RationalOf(q), bits);
        const mpq_class low = MpqOf(b.low), high = MpqOf(b.high);
        mpq_class ln;
        const bool holds = Encloses(low, high, Ln, q, bits + 128, ln);
        failures += !holds;
        EXPECT_TRUE(holds)
            << "ln of a rational of " << mpz_sizeinbase(q.get_num_mpz_t(), 2) << "/"
            << mpz_sizeinbase(q.get_den_mpz_t(), 2) << " bits (ln " << ln.get_d() << ") at " << bits
            << " bits: the bounds lie " << InUnits(ln - low, bits) << " units below it and "
            << InUnits(high - ln, bits) << " above"
            << (mpz_sizeinbase(q.get_den_mpz_t(), 2) < 1000 ? " (" + q.get_str(16) + ")" : "");
        const double width = Units(high - low, bits);
        widest = std::max(widest, width);
        EXPECT_LE(width, 4) << "ln of " << q.get_d() << " at " << bits << " bits";
    }
    std::printf("BoundLog: widest %.0f units of 2^-bits\n", widest);
}

TEST(ExactPrimitivesOracle, BoundExpHoldsTheExponentialWithinAFewUnits)
{
    RandomNumbers random(Seed(102));
    std::mt19937_64 choose(Seed(103));
    UseWidestRange();
    double widest[2] = {};
    int failures = 0;
    for (int i = 0; i < 1200 && failures < 5; ++i) {
        const int bits = BitsFor(choose, i);
        // y <= 0 of any size the formulas could take (e^-y then has up to ~bits places),
        // y > 0 below 12 (the formulas raise e to small powers only).
        mpq_class y = RandomRational(random, choose);
        const bool positive = choose() % 3 == 0;
        if (positive)
            while (y >= 12)
                y /= 16;
        else if (y > 4 * bits) // its fraction kept, its whole part brought below 4 bits
            y = y - mpz_class(y) + static_cast<unsigned long>(choose() % (4 * bits));
        if (!positive)
            y = -y;
        if (i % 4 == 3)
            y = positive ? NearGridPoint(Ln, 1, 150000, bits, choose) : NearGridPoint(Ln, 0.001, 1, bits, choose);
        const ExponentialBoundsOf b = BoundExp(RationalOf(y), bits);
        const mpq_class low = MpqOf(b.low), high = MpqOf(b.high);
        mpq_class e;
        const bool holds = Encloses(low, high, Exp, y, bits + 128, e);
        failures += !holds;
        EXPECT_TRUE(holds)
            << "e^" << y.get_d() << " (" << mpz_sizeinbase(y.get_num_mpz_t(), 2) << "/"
            << mpz_sizeinbase(y.get_den_mpz_t(), 2) << " bits) at " << bits << " bits: the bounds lie "
            << InUnits(e - low, bits) << " units below it and " << InUnits(high - e, bits) << " above";
        // For y > 0 in units of the last of `bits` significant bits; else of 2^-bits.
        const double width = Units(high - low, bits, positive ? e : mpq_class(1));
        widest[positive] = std::max(widest[positive], width);
        EXPECT_LE(width, 4) << "e^" << y.get_d() << " at " << bits << " bits";

        // BoundExpOfMinus itself, on |y|.
        if (y == 0)
            continue;
        const mpq_class m = abs(y);
        const ExponentialBounds minus = BoundExpOfMinus(NaturalOf(m.get_num()), NaturalOf(m.get_den()), bits);
        mpz_class unit;
        mpz_ui_pow_ui(unit.get_mpz_t(), 2, static_cast<unsigned long>(minus.bits));
        const mpq_class minusLow = Ratio(MpzOf(minus.low), unit), minusHigh = Ratio(MpzOf(minus.high), unit);
        const bool minusHolds = Encloses(minusLow, minusHigh, Exp, -m, bits + 128, e);
        failures += !minusHolds;
        EXPECT_TRUE(minusHolds) << "e^-" << m.get_d() << " by BoundExpOfMinus at " << bits << " bits: the bounds lie "
                                << InUnits(e - minusLow, bits) << " units below it and " << InUnits(minusHigh - e, bits)
                                << " above";
        EXPECT_LE(MpzOf(minus.high) - MpzOf(minus.low), 4) << "e^-" << m.get_d() << " at " << bits << " bits";
    }
    std::printf("BoundExp: widest %.0f units of 2^-bits for y <= 0, %.0f units in the last bit for y > 0\n",
                widest[0], widest[1]);
}

// Sizes either side of the 40-limb switch and of its halves, balanced and not (one operand
// twice as long or more goes through slices), against GMP.
TEST(ExactPrimitivesOracle, NaturalProductsAreGmps)
{
    RandomNumbers random(Seed(104));
    std::mt19937_64 choose(Seed(105));
    const unsigned long sizes[] = {1, 2, 13, 14, 15, 19, 20, 21, 39, 40, 41, 42, 79, 80, 81, 82, 83, 119, 120, 121,
                                   159, 160, 161, 243, 320, 641};
    int products = 0;
    for (unsigned long a : sizes)
        for (unsigned long b : sizes) {
            for (int k = 0; k < 3; ++k, ++products) {
                // Exactly a and b limbs, or a few bits fewer (a short top limb).
                const mpz_class x = random.Bits(32 * a - (k == 2 ? choose() % 31 : 0));
                const mpz_class y = random.Bits(32 * b - (k == 2 ? choose() % 31 : 0));
                ASSERT_TRUE(NaturalOf(x) * NaturalOf(y) == NaturalOf(x * y)) << a << " x " << b << " limbs";
            }
        }
    // A last slice of 40 limbs to half the shorter operand, sliced again under the
    // previous slice's upper half (about one product in three carried out of its window).
    for (const auto& [a, b] : {std::pair<unsigned long, unsigned long>{80, 200}, {83, 289}, {100, 340}, {119, 641}})
        for (int k = 0; k < 12; ++k, ++products) {
            const mpz_class x = random.Bits(32 * a), y = random.Bits(32 * b);
            ASSERT_TRUE(NaturalOf(x) * NaturalOf(y) == NaturalOf(x * y)) << a << " x " << b << " limbs, sliced twice";
        }
    // Every limb all ones: the sums of halves carry everywhere.
    for (unsigned long a : {40ul, 41ul, 80ul, 81ul, 160ul, 161ul})
        for (unsigned long b : {40ul, 41ul, 79ul, 80ul, 161ul}) {
            const mpz_class x = (mpz_class(1) << static_cast<mp_bitcnt_t>(32 * a)) - 1;
            const mpz_class y = (mpz_class(1) << static_cast<mp_bitcnt_t>(32 * b)) - 1;
            ASSERT_TRUE(NaturalOf(x) * NaturalOf(y) == NaturalOf(x * y)) << a << " x " << b << " limbs of ones";
            ++products;
        }
    // Random sizes up to 700 limbs.
    for (int i = 0; i < 300; ++i, ++products) {
        const mpz_class x = random.Bits(1 + choose() % (32 * 700));
        const mpz_class y = random.Bits(1 + choose() % (32 * 700));
        ASSERT_TRUE(NaturalOf(x) * NaturalOf(y) == NaturalOf(x * y))
            << mpz_sizeinbase(x.get_mpz_t(), 2) << " x " << mpz_sizeinbase(y.get_mpz_t(), 2) << " bits";
    }
    std::printf("Natural: %d products equal to GMP's\n", products);
}

} // namespace
} // namespace wilks::oracle
