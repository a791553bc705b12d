// FormatFixed and its exact 18-digit step. Both work on the ten bytes of the value, so
// the text is the same whichever engine computed it, and no floating-point arithmetic is
// done at all.
#include "big_integer.h"
#include "decimal_text.h"
#include "wide_arithmetic.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace wilks {

namespace {

constexpr std::uint64_t kTenTo17 = 100000000000000000u;
constexpr std::uint64_t kTenTo18 = 1000000000000000000u;

void WriteEighteenDigits(std::uint64_t n, RoundedDecimal& r)
{
    for (int i = 17; i >= 0; --i) {
        r.digits[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    r.count = 18;
}

// floor(n x log10(2)) for |n| below 2^20 or so, within one (the caller checks and corrects):
// 315653 / 2^20 is log10(2) to six digits.
int EstimateDecimalExponent(int n)
{
    const std::int64_t product = static_cast<std::int64_t>(n) * 315653;
    return static_cast<int>(product >= 0 ? product / (1 << 20) : -((-product + (1 << 20) - 1) / (1 << 20)));
}

// The integer part of 2 x |x| x 10^p, and whether anything was left below it, with
// |x| = m x 2^q. Exact for every extended value; `fits` is false when the integer part
// does not fit 64 bits.
//   p >= 0: m x 5^p x 2^(q + p + 1), the power of two a shift that remembers lost bits.
//   p < 0:  A / 5^-p with A = m x 2^(q + p + 1), q >= 0 here (only values from 10^18 up
//           have p < 0, and those are integers). The quotient is below 2^62; an estimate
//           from the leading bits is it or one more, and one exact comparison decides.
std::uint64_t TwiceScaled(std::uint64_t m, int q, int p, BigInteger (&work)[3], bool& inexact, bool& fits)
{
    BigInteger& n = work[0];
    const int shift = q + p + 1;
    inexact = false;
    fits = true;
    if (p >= 0) {
        n.Assign(m);
        n.MultiplyByPowerOfFive(p);
        if (shift >= 0)
            n.ShiftLeft(shift);
        else
            inexact = n.ShiftRight(-shift);
        fits = n.Limbs() <= 1;
        return n.Lowest();
    }
    n.Assign(1);
    n.MultiplyByPowerOfFive(-p); // the divisor B
    std::uint64_t high, ignored;
    int exponent;
    n.TopBits(high, ignored, exponent); // B ~ high x 2^exponent, B < (high + 1) x 2^exponent
    const int e = shift - exponent;     // A / B ~ m x 2^e / high
    if (e >= 64) {
        fits = false;
        return 0;
    }
    if (e < 0)
        return 0; // below 2: p was too small, the caller corrects it
    if (e > 0 && (m >> (64 - e)) >= high) {
        fits = false;
        return 0;
    }
    std::uint64_t remainder;
    std::uint64_t estimate = wide::Divide(e == 0 ? 0 : m >> (64 - e), m << e, high, remainder);
    BigInteger& product = work[1];
    const BigInteger a(m);
    for (;; --estimate) { // at most twice
        product = n;
        product.MultiplyAdd(estimate);
        const int order = BigInteger::CompareScaled(a, shift, product, 0, work[2]);
        if (order >= 0) {
            inexact = order > 0;
            return estimate;
        }
    }
}

} // namespace

// The exact 18-digit rounding: with |x| ~ 10^k, N = |x| x 10^(17 - k) lies in [10^17, 10^18),
// and its integer part, its half bit and whether anything lies below decide the rounding
// to nearest, ties to even, exactly. A typical score needs two or three 64-bit limbs.
RoundedDecimal RoundToSignificantDigits(ExtendedBits x)
{
    RoundedDecimal r;
    const int biased = x.signExponent & extended::kExponentMask;
    if (biased == 0 || biased == extended::kInfiniteExponent || (x.significand & extended::kIntegerBit) == 0)
        return r; // zero, subnormal (and non-finite values, which never reach here)
    r.negative = (x.signExponent & extended::kSignBit) != 0;
    const std::uint64_t m = x.significand;
    const int q = biased - extended::kBias - 63; // |x| = m x 2^q, 2^(q+63) <= |x| < 2^(q+64)

    BigInteger work[3];
    int k = EstimateDecimalExponent(q + 63);
    for (;;) {
        bool inexact, fits;
        const std::uint64_t twice = TwiceScaled(m, q, 17 - k, work, inexact, fits);
        std::uint64_t digits = twice >> 1;
        if (!fits || digits >= kTenTo18) {
            ++k;
            continue;
        }
        if (digits < kTenTo17) {
            --k;
            continue;
        }
        if ((twice & 1) != 0 && (inexact || (digits & 1) != 0))
            ++digits;
        if (digits == kTenTo18) { // carried into a new leading digit
            r.digits[0] = '1';
            r.count = 1;
            r.exponent = k + 2;
            return r;
        }
        WriteEighteenDigits(digits, r);
        r.exponent = k + 1;
        while (r.digits[r.count - 1] == '0')
            --r.count;
        return r;
    }
}

namespace {

// Keeps n of the digits, half up on the next one, then drops trailing zeros.
void CutHalfUp(RoundedDecimal& r, int n)
{
    if (n >= r.count)
        return;
    const bool up = r.digits[n] >= '5';
    r.count = n;
    if (up) {
        int i = n - 1;
        while (i >= 0 && r.digits[i] == '9')
            --i;
        if (i < 0) { // carried out of the first digit: "1", one place higher
            r.digits[0] = '1';
            r.count = 1;
            ++r.exponent;
            return;
        }
        ++r.digits[i];
        r.count = i + 1;
    }
    while (r.count > 0 && r.digits[r.count - 1] == '0')
        --r.count;
}

int DecimalLength(int value)
{
    int length = 1;
    while (value >= 10) {
        value /= 10;
        ++length;
    }
    return length;
}

} // namespace

std::string FormatFixed(Real value, int digits, int significant, char separator)
{
    if (value.IsNaN())
        return "NAN";
    if (value.IsInfinite())
        return value.SignBit() ? "-INF" : "INF";

    RoundedDecimal r = RoundToSignificantDigits(value);
    if (r.count > 0) {
        const long long reach = static_cast<long long>(r.exponent) + digits;
        if (reach < 0)
            r.count = 0;
        else
            CutHalfUp(r, static_cast<int>(std::min<long long>(reach, significant)));
    }
    return WriteScore(r, digits, significant, separator);
}

std::string WriteScore(RoundedDecimal r, int digits, int significant, char separator)
{
    if (r.count == 0)
        r = RoundedDecimal{};
    const bool minus = r.negative && r.count > 0;
    const int E = r.exponent;

    if (E > significant) {
        // Exponent form: d[.ddd]E<E-1>.
        const std::size_t length =
            minus + 1 + (r.count > 1 ? r.count : 0) + 1 + static_cast<std::size_t>(DecimalLength(E - 1));
        std::string text(length, '0');
        char* out = text.data();
        if (minus)
            *out++ = '-';
        *out++ = r.digits[0];
        if (r.count > 1) {
            *out++ = separator;
            out = std::copy_n(r.digits + 1, r.count - 1, out);
        }
        *out++ = 'E';
        std::to_chars(out, text.data() + length, E - 1);
        return text;
    }

    // Fixed form: integer part, then exactly `digits` places.
    const int integerLength = E > 0 ? E : 1;
    const int fractionLength = digits > 0 ? digits : 0;
    const std::size_t length = minus + integerLength + (fractionLength > 0 ? 1 + fractionLength : 0);
    std::string text(length, '0');
    char* out = text.data();
    if (minus)
        *out++ = '-';
    int next = 0; // the next digit of the string to write
    if (E > 0) {
        const int written = std::min(E, r.count);
        out = std::copy_n(r.digits, written, out);
        out += E - written; // already '0'
        next = written;
    } else {
        ++out; // "0"
    }
    if (fractionLength > 0) {
        *out++ = separator;
        if (E < 0)
            out += std::min(-E, fractionLength);
        std::copy_n(r.digits + next, r.count - next, out); // padding zeros already in place
    }
    return text;
}

} // namespace wilks
