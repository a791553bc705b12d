#include "decimal_text.h"

#include "errors.h"
#include "fpu.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace wilks {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The mantissa's digits as one run, skipping the separator between its two parts.
struct MantissaDigits {
    std::string_view whole, fraction;
    std::size_t size() const { return whole.size() + fraction.size(); }
    char operator[](std::size_t i) const { return i < whole.size() ? whole[i] : fraction[i - whole.size()]; }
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

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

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
// whole-number rule): glibc's strtold_l rounds that many correctly, all of them counted.
bool RoundDigits(const MantissaDigits& digits, std::size_t first, std::size_t last, std::int64_t power,
                 long double& value)
{
    const std::size_t count = last - first + 1;
    char small[200];
    std::string large;
    const std::size_t length = 2 + count + 8; // "0." digits "e-NNNNN"
    char* text = small;
    if (length + 1 > sizeof small) {
        large.resize(length + 1);
        text = large.data();
    }
    char* out = text;
    *out++ = '0';
    *out++ = '.';
    // Copy straight from the two parts of the text; the split falls anywhere.
    const std::size_t end = last + 1;
    if (first < digits.whole.size())
        out = std::copy(digits.whole.data() + first, digits.whole.data() + std::min(end, digits.whole.size()), out);
    if (end > digits.whole.size()) {
        const std::size_t from = std::max(first, digits.whole.size()) - digits.whole.size();
        out = std::copy(digits.fraction.data() + from, digits.fraction.data() + (end - digits.whole.size()), out);
    }
    *out++ = 'e';
    out = std::to_chars(out, text + length, power).ptr;
    *out = '\0';

    ReaderFpuScope fpu;
    const long double result = strtold_l(text, nullptr, CLocale());
    if (std::isinf(result) || fpu.OverflowOrInvalid())
        return false;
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

    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    if (first == digits.size()) {
        value = number.negative ? -0.0L : 0.0L;
        return true;
    }
    std::size_t last = digits.size() - 1;
    while (digits[last] == '0')
        --last;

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
    else if (!RoundDigits(digits, first, last, power, magnitude))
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

RoundedDecimal RoundToSignificantDigits(long double x)
{
    RoundedDecimal r;
    if (std::fpclassify(x) != FP_NORMAL)
        return r; // zero, subnormal (and non-finite values, which never reach here)
    r.negative = std::signbit(x);

    // "d.ddddddddddddddddde+XX": the exactly rounded 18 significant digits, ties to even.
    char text[40];
    const char* end = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, 17).ptr;
    r.digits[0] = text[0];
    std::copy_n(text + 2, 17, r.digits + 1);
    int exponent10 = 0;
    const char* e = text + 19; // 'e'
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent10);
    r.exponent = exponent10 + 1;
    r.count = 18;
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
