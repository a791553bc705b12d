#include "decimal_text.h"

#include "errors.h"
#include "extended.h"
#include "fpu.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace wilks {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The mantissa's digits as one run, skipping the separator between its two parts.
struct MantissaDigits {
    std::string_view whole, fraction;
    std::size_t size() const { return whole.size() + fraction.size(); }
    char operator[](std::size_t i) const { return i < whole.size() ? whole[i] : fraction[i - whole.size()]; }

    // The first non-zero digit, or size() when there is none.
    std::size_t FirstNonZero() const
    {
        if (const std::size_t i = whole.find_first_not_of('0'); i != std::string_view::npos)
            return i;
        const std::size_t i = fraction.find_first_not_of('0');
        return i == std::string_view::npos ? size() : whole.size() + i;
    }
    // The last non-zero digit; only when there is one.
    std::size_t LastNonZero() const
    {
        if (const std::size_t i = fraction.find_last_not_of('0'); i != std::string_view::npos)
            return whole.size() + i;
        return whole.find_last_not_of('0');
    }
};

struct ScannedNumber {
    bool negative = false;
    MantissaDigits mantissa;
    int exponent = 0; // -4999 .. 4999
};

bool Scan(std::string_view text, char separator, ScannedNumber& number)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        number.negative = text[i++] == '-';

    const std::size_t wholeStart = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    number.mantissa.whole = text.substr(wholeStart, i - wholeStart);
    bool hasSeparator = false;
    if (i < n && text[i] == separator) {
        hasSeparator = true;
        const std::size_t fractionStart = ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
        number.mantissa.fraction = text.substr(fractionStart, i - fractionStart);
    }
    if (number.mantissa.whole.empty() && !hasSeparator)
        return false;

    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        int exponent = 0;
        // A digit arriving once the exponent has reached 500 is refused: 0 .. 4999 pass.
        for (; i < n && IsDigit(text[i]); ++i) {
            if (exponent >= 500)
                return false;
            exponent = exponent * 10 + (text[i] - '0');
        }
        number.exponent = negativeExponent ? -exponent : exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    return i == n;
}

// The text handed to the C library has no decimal point, so no locale can change its
// meaning; glibc is still given the C locale. MinGW's strtold (gdtoa) reads the digits
// correctly rounded too, but only in the locale of the moment, so it gets no point to read.
#ifndef _WIN32
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}
#endif

// Rounding to nearest, 64-bit significand, every exception masked for the duration;
// the caller's settings come back and the flags leave cleared.
class ReaderFpuScope {
public:
    ReaderFpuScope() : controlWord_(fpu::ControlWord()), mxcsr_(fpu::Mxcsr())
    {
        constexpr std::uint16_t relevant = fpu::kExceptionMasks | fpu::kPrecisionMask | fpu::kRoundingMask;
        loaded_ = (controlWord_ & relevant) != (fpu::kReaderControlWord & relevant);
        if (loaded_)
            fpu::SetControlWord(fpu::kReaderControlWord);
        fpu::ClearStatusFlags();
        fpu::SetMxcsr(kMaskedNearestMxcsr);
    }
    ~ReaderFpuScope()
    {
        fpu::ClearStatusFlags();
        if (loaded_)
            fpu::SetControlWord(controlWord_);
        fpu::SetMxcsr(mxcsr_ & ~kMxcsrFlags);
    }
    bool OverflowOrInvalid() const
    {
        return (fpu::StatusFlags() & (fpu::kOverflowFlag | fpu::kInvalidFlag)) != 0 ||
               (fpu::Mxcsr() & (kMxcsrOverflow | kMxcsrInvalid)) != 0;
    }

private:
    static constexpr std::uint32_t kMaskedNearestMxcsr = 0x1F80;
    static constexpr std::uint32_t kMxcsrFlags = 0x3F;
    static constexpr std::uint32_t kMxcsrOverflow = 0x08;
    static constexpr std::uint32_t kMxcsrInvalid = 0x01;
    std::uint16_t controlWord_;
    std::uint32_t mxcsr_;
    bool loaded_ = false;
};

// Decimal exponent bounds in the form 0.d1d2... x 10^P: from P = 4934 on the value is at
// least 10^4933, past the largest extended value (about 1.19 x 10^4932); below P = -4960
// it is under a hundredth of the smallest subnormal (about 3.65 x 10^-4951) and rounds to zero.
constexpr std::int64_t kOverflowPower = 4933;
constexpr std::int64_t kZeroPower = -4960;

// Rounds 0.<digits[first..last]> x 10^power to the nearest extended value, where digits
// first and last are non-zero. False on overflow. There are at most 4933 digits (the
// whole-number rule): the C library's reader rounds that many correctly, all of them counted.
bool RoundDigits(const MantissaDigits& digits, std::size_t first, std::size_t last, std::int64_t power,
                 long double& value)
{
    const std::size_t count = last - first + 1;
    char small[200];
    std::string large;
    const std::size_t length = count + 12; // digits "e-NNNNNNNNNN"
    char* text = small;
    if (length + 1 > sizeof small) {
        large.resize(length + 1);
        text = large.data();
    }
    char* out = text;
    // Copy straight from the two parts of the text; the split falls anywhere.
    const std::size_t end = last + 1;
    if (first < digits.whole.size())
        out = std::copy(digits.whole.data() + first, digits.whole.data() + std::min(end, digits.whole.size()), out);
    if (end > digits.whole.size()) {
        const std::size_t from = std::max(first, digits.whole.size()) - digits.whole.size();
        out = std::copy(digits.fraction.data() + from, digits.fraction.data() + (end - digits.whole.size()), out);
    }
    *out++ = 'e';
    // 0.d1...dn x 10^power is the whole number d1...dn x 10^(power - n).
    out = std::to_chars(out, text + length, power - static_cast<std::int64_t>(count)).ptr;
    *out = '\0';

    ReaderFpuScope fpu;
#ifdef _WIN32
    const long double result = std::strtold(text, nullptr);
#else
    const long double result = strtold_l(text, nullptr, CLocale());
#endif
    if (std::isinf(result) || fpu.OverflowOrInvalid())
        return false;
    value = result;
    return true;
}

// Powers of ten up to 10^27 are exact extended values (5^27 < 2^64).
constexpr long double kExactPowersOfTen[] = {
    1E0L,  1E1L,  1E2L,  1E3L,  1E4L,  1E5L,  1E6L,  1E7L,  1E8L,  1E9L,  1E10L, 1E11L, 1E12L, 1E13L,
    1E14L, 1E15L, 1E16L, 1E17L, 1E18L, 1E19L, 1E20L, 1E21L, 1E22L, 1E23L, 1E24L, 1E25L, 1E26L, 1E27L};

// The fast exact case: at most 19 significant digits make an integer below 2^64, exact as
// an extended value, and a scale of at most 27 places is an exact power of ten, so one
// multiplication or division, rounded once to nearest, is the correctly rounded value.
bool TryRoundExactly(const MantissaDigits& digits, std::size_t first, std::size_t last, std::int64_t power,
                     long double& value)
{
    const std::size_t count = last - first + 1;
    const std::int64_t scale = power - static_cast<std::int64_t>(count); // value = M x 10^scale
    if (count > 19 || scale < -27 || scale > 27)
        return false;
    std::uint64_t whole = 0;
    for (std::size_t i = first; i <= last; ++i)
        whole = whole * 10 + static_cast<std::uint64_t>(digits[i] - '0');

    const std::uint16_t controlWord = fpu::ControlWord();
    constexpr std::uint16_t relevant = fpu::kPrecisionMask | fpu::kRoundingMask | fpu::kExceptionMasks;
    const bool load = (controlWord & relevant) != (fpu::kReaderControlWord & relevant);
    if (load)
        fpu::SetControlWord(fpu::kReaderControlWord);
    long double result = static_cast<long double>(whole);
    fpu::Materialise(result);
    result = scale >= 0 ? result * kExactPowersOfTen[scale] : result / kExactPowersOfTen[-scale];
    fpu::Materialise(result);
    fpu::ClearStatusFlags();
    if (load)
        fpu::SetControlWord(controlWord);
    value = result;
    return true;
}

} // namespace

bool TryReadDecimal(std::string_view text, char separator, long double& value) noexcept
{
    ScannedNumber number;
    if (!Scan(text, separator, number))
        return false;
    const MantissaDigits& digits = number.mantissa;

    const std::size_t first = digits.FirstNonZero();
    if (first == digits.size()) {
        value = number.negative ? -0.0L : 0.0L;
        return true;
    }
    const std::size_t last = digits.LastNonZero();

    // The mantissa as one whole number has this many digits: it must not overflow alone.
    const std::int64_t wholeDigits = static_cast<std::int64_t>(digits.size() - first);
    if (wholeDigits > kOverflowPower)
        return false;
    long double magnitude;
    if (wholeDigits == kOverflowPower && !RoundDigits(digits, first, last, wholeDigits, magnitude))
        return false;

    const std::int64_t power =
        wholeDigits + number.exponent - static_cast<std::int64_t>(digits.fraction.size());
    if (power > kOverflowPower)
        return false;
    if (power < kZeroPower)
        magnitude = 0.0L;
    else if (!TryRoundExactly(digits, first, last, power, magnitude) &&
             !RoundDigits(digits, first, last, power, magnitude))
        return false;
    value = number.negative ? -magnitude : magnitude;
    return true;
}

long double ReadDecimal(std::string_view text, char separator)
{
    long double value;
    if (!TryReadDecimal(text, separator, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

namespace {

using Uint128 = unsigned __int128;

constexpr std::uint64_t kTenTo17 = 100000000000000000ull;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ull;

constexpr Uint128 PowerOfTen(int n)
{
    Uint128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

void WriteEighteenDigits(std::uint64_t n, RoundedDecimal& r)
{
    for (int i = 17; i >= 0; --i) {
        r.digits[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    r.count = 18;
}

// The exact 18-digit rounding in 128-bit integers, for |x| from about 0.01 to 10^38 (every
// score a real lifter can have): with |x| = m x 2^e, N = |x| x 10^(17-k) is A / B for
// integers A and B below 2^127, so its quotient and remainder decide the rounding exactly.
bool TryRoundInIntegers(long double ax, RoundedDecimal& r)
{
    const ExtendedBits bits = BitsOf(ax);
    const std::uint64_t m = bits.significand;
    const int e = (bits.signExponent & 0x7FFF) - 16383 - 63;
    // 2^(e+63) <= |x| < 2^(e+64): k is this estimate or one more.
    int k = static_cast<int>(std::floor((e + 63) * 0.30102999566398119521L));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int p = 17 - k;
        if (p > 19 || p < -38)
            return false;
        // N = a / (b x 2^shift), every factor below 2^127.
        Uint128 a = m, b = 1;
        int shift = 0;
        if (p >= 0)
            a *= PowerOfTen(p); // below 2^64 x 10^19 < 2^127
        else
            b = PowerOfTen(-p);
        if (e >= 0) {
            if (e > 126 || (a >> (126 - e)) != 0)
                return false;
            a <<= e;
        } else {
            shift = -e;
            if (shift > 126 || (b >> (126 - shift)) != 0)
                return false;
        }
        Uint128 divisor, quotient, remainder;
        if (b == 1) { // the usual case: a power of two, no 128-bit division needed
            divisor = Uint128(1) << shift;
            quotient = a >> shift;
            remainder = a & (divisor - 1);
        } else {
            divisor = b << shift;
            quotient = a / divisor;
            remainder = a - quotient * divisor;
        }
        if (quotient >= kTenTo18) {
            ++k;
            continue;
        }
        std::uint64_t q = static_cast<std::uint64_t>(quotient);
        if (q < kTenTo17) {
            --k;
            continue;
        }
        const Uint128 twice = remainder << 1; // the divisor is below 2^127: no overflow
        if (twice > divisor || (twice == divisor && (q & 1) != 0))
            ++q;
        if (q == kTenTo18) { // carried into a new leading digit
            r.digits[0] = '1';
            r.count = 1;
            r.exponent = k + 2;
            return true;
        }
        WriteEighteenDigits(q, r);
        r.exponent = k + 1;
        return true;
    }
    return false;
}

} // namespace

RoundedDecimal RoundToSignificantDigits(long double x)
{
    RoundedDecimal r;
    if (std::fpclassify(x) != FP_NORMAL)
        return r; // zero, subnormal (and non-finite values, which never reach here)
    r.negative = std::signbit(x);
    const long double ax = std::fabs(x);

    if (!TryRoundInIntegers(ax, r)) {
        // glibc's printf gives the exactly rounded 18 significant digits, ties to even,
        // in the current rounding mode (to nearest): "d.ddddddddddddddddde+XX".
        char text[48];
        const int length = std::snprintf(text, sizeof text, "%.17Le", ax);
        r.digits[0] = text[0];
        std::copy_n(text + 2, 17, r.digits + 1);
        int exponent10 = 0;
        const char* e = text + 19; // 'e'
        std::from_chars(e + (e[1] == '+' ? 2 : 1), text + length, exponent10);
        r.exponent = exponent10 + 1;
        r.count = 18;
    }
    while (r.digits[r.count - 1] == '0')
        --r.count;
    return r;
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

std::string FormatFixed(long double value, int digits, int significant, char separator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    RoundedDecimal r = RoundToSignificantDigits(value);
    if (r.count > 0) {
        const long long reach = static_cast<long long>(r.exponent) + digits;
        if (reach < 0)
            r.count = 0;
        else
            CutHalfUp(r, static_cast<int>(std::min<long long>(reach, significant)));
    }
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
