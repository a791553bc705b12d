// ReadDecimal: the grammar, the fast exact case, and the exact big-number rounding that
// decides every other text. The same code serves both engines: only the fast case does
// floating-point arithmetic, one operation on exact operands.
#include "big_integer.h"
#include "decimal_text.h"
#include "engine_environment.h"
#include "errors.h"
#include "wide_arithmetic.h"

#include <cstdint>
#include <utility>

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

// Decimal exponent bounds in the form 0.d1d2... x 10^P: from P = 4934 on the value is at
// least 10^4933, past the largest extended value (about 1.19 x 10^4932); below P = -4960
// it is under a hundredth of the smallest subnormal (about 3.65 x 10^-4951) and rounds to zero.
constexpr std::int64_t kOverflowPower = 4933;
constexpr std::int64_t kZeroPower = -4960;

// The neighbours of a non-negative finite extended value, in the order of magnitudes.
ExtendedBits Next(ExtendedBits x)
{
    if (x.significand == ~std::uint64_t(0))
        return {static_cast<std::uint16_t>(x.signExponent + 1), extended::kIntegerBit};
    ++x.significand;
    if (x.signExponent == 0 && x.significand == extended::kIntegerBit)
        x.signExponent = 1; // the largest subnormal's successor is the smallest normal
    return x;
}

ExtendedBits Previous(ExtendedBits x)
{
    if (x.significand == extended::kIntegerBit && x.signExponent > 1)
        return {static_cast<std::uint16_t>(x.signExponent - 1), ~std::uint64_t(0)};
    if (x.significand == extended::kIntegerBit) // the smallest normal
        return {0, extended::kIntegerBit - 1};
    --x.significand;
    return x;
}

// The exact decimal number M x 10^scale, M a big integer, and the comparisons that round it.
class ExactDecimal {
public:
    // At most 4933 digits: the whole-number rule refuses more.
    ExactDecimal(const MantissaDigits& digits, std::size_t first, std::size_t last, std::int64_t power)
    {
        const std::size_t end = last + 1;
        std::uint64_t chunk = 0;
        int chunkDigits = 0;
        for (std::size_t i = first; i < end; ++i) {
            chunk = chunk * 10 + static_cast<std::uint64_t>(digits[i] - '0');
            if (++chunkDigits == 19) {
                mantissa_.MultiplyAdd(kTenTo19, chunk);
                chunk = 0;
                chunkDigits = 0;
            }
        }
        std::uint64_t scale = 1;
        for (int i = 0; i < chunkDigits; ++i)
            scale *= 10;
        mantissa_.MultiplyAdd(scale, chunk);
        scale_ = static_cast<int>(power - static_cast<std::int64_t>(end - first));
    }

    // The nearest extended value to the magnitude, ties to even; false when it overflows.
    bool Round(ExtendedBits& result)
    {
        unsigned flags = 0;
        std::uint64_t high, low;
        int exponent;
        if (scale_ >= 0) { // an integer: M x 5^scale x 2^scale, rounded directly
            mantissa_.MultiplyByPowerOfFive(scale_);
            mantissa_.TopBits(high, low, exponent);
            result = detail::RoundToExtended(false, exponent + scale_, high, low, flags);
            return (flags & arithmetic_flags::kOverflow) == 0;
        }
        // M / (5^t x 2^t): an estimate from the leading 64 bits of both, within a few
        // units in the last place, then exact comparisons with the midpoints around it.
        powerOfFive_.Assign(1);
        powerOfFive_.MultiplyByPowerOfFive(-scale_);
        std::uint64_t divisor, ignored;
        int mExponent, dExponent;
        mantissa_.TopBits(high, low, mExponent);
        powerOfFive_.TopBits(divisor, ignored, dExponent);
        std::uint64_t remainder;
        std::uint64_t estimate = wide::Divide(high >> 1, (high << 63) | (low >> 1), divisor, remainder);
        const int shift = wide::LeadingZeros(estimate);
        estimate <<= shift;
        result = detail::RoundToExtended(false, mExponent - dExponent - 63 + scale_ - shift, estimate, 0, flags);
        if (result.signExponent == extended::kInfiniteExponent)
            result = Previous(result); // the largest finite value; the comparisons go on from there

        for (;;) {
            const int above = CompareWithMidpointAbove(result);
            if (above > 0 || (above == 0 && (result.significand & 1) != 0)) {
                result = Next(result);
                if (result.signExponent == extended::kInfiniteExponent)
                    return false;
                continue;
            }
            if (above == 0 || (result.signExponent == 0 && result.significand == 0))
                return true;
            const ExtendedBits below = Previous(result);
            const int belowComparison = CompareWithMidpointAbove(below);
            if (belowComparison < 0 || (belowComparison == 0 && (below.significand & 1) == 0)) {
                result = below;
                continue;
            }
            return true;
        }
    }

private:
    static constexpr std::uint64_t kTenTo19 = 10000000000000000000u;

    // The sign of M x 10^scale - m, m the midpoint between x and its successor:
    // m = (2s + 1) x 2^(q - 1) with x = s x 2^q. With t = -scale > 0 that is the sign of
    // M - (2s + 1) x 5^t x 2^(q - 1 + t).
    int CompareWithMidpointAbove(ExtendedBits x)
    {
        const int biased = x.signExponent;
        const int q = (biased == 0 ? 1 : biased) - extended::kBias - 63;
        midpoint_ = powerOfFive_;
        midpoint_.MultiplyAdd(x.significand);
        midpoint_.ShiftLeft(1);
        midpoint_.Add(powerOfFive_);
        const int shift = q - 1 - scale_;
        return BigInteger::CompareScaled(mantissa_, shift < 0 ? -shift : 0, midpoint_, shift > 0 ? shift : 0,
                                         scratch_);
    }

    BigInteger mantissa_, powerOfFive_, midpoint_, scratch_;
    int scale_ = 0;
};

// Rounds 0.<digits[first..last]> x 10^power to the nearest extended value, where digits
// first and last are non-zero. False on overflow.
bool RoundExactly(const MantissaDigits& digits, std::size_t first, std::size_t last, std::int64_t power,
                  Real& value)
{
    ExactDecimal exact(digits, first, last, power);
    ExtendedBits bits;
    if (!exact.Round(bits))
        return false;
    value = Real::FromBits(bits);
    return true;
}

// Powers of ten up to 10^27 are exact extended values (5^27 < 2^64): 10^k = 5^k x 2^k.
struct PowersOfTen {
    Real values[28];
    PowersOfTen()
    {
        std::uint64_t five = 1;
        for (int k = 0; k < 28; ++k, five *= 5) {
            const int shift = wide::LeadingZeros(five);
            values[k] = Real::FromBits({static_cast<std::uint16_t>(extended::kBias + 63 - shift + k), five << shift});
        }
    }
};

// The fast exact case: at most 19 significant digits make an integer below 2^64, exact as
// an extended value, and a scale of at most 27 places is an exact power of ten, so one
// multiplication or division, rounded once to nearest, is the correctly rounded value.
// On the x87 the integer is converted only after the reader's control word is loaded (under a 53-bit precision control a mantissa
// of 2^63 or more would otherwise be rounded before the scaling).
bool TryRoundFast(const MantissaDigits& digits, std::size_t first, std::size_t last, std::int64_t power,
                  Real& value)
{
    static const PowersOfTen powers;
    const std::size_t count = last - first + 1;
    const std::int64_t scale = power - static_cast<std::int64_t>(count); // value = M x 10^scale
    if (count > 19 || scale < -27 || scale > 27)
        return false;
    std::uint64_t whole = 0;
    for (std::size_t i = first; i <= last; ++i)
        whole = whole * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    ReaderRoundingScope rounding;
#ifdef WILKS_ENGINE_X87
    fpu::Materialise(whole);
#endif
    Real result = Real::FromUnsigned(whole);
    Materialise(result);
    result = scale >= 0 ? result * powers.values[scale] : result / powers.values[-scale];
    Materialise(result);
    value = result;
    return true;
}

} // namespace

bool TryReadDecimal(std::string_view text, char separator, Real& value) noexcept
{
    ReaderArithmeticScope environment;
    ScannedNumber number;
    if (!Scan(text, separator, number))
        return false;
    const MantissaDigits& digits = number.mantissa;

    const std::size_t first = digits.FirstNonZero();
    if (first == digits.size()) {
        value = number.negative ? -Real() : Real();
        return true;
    }
    const std::size_t last = digits.LastNonZero();

    // The mantissa as one whole number has this many digits: it must not overflow alone.
    const std::int64_t wholeDigits = static_cast<std::int64_t>(digits.size() - first);
    if (wholeDigits > kOverflowPower)
        return false;
    Real magnitude;
    if (wholeDigits == kOverflowPower && !RoundExactly(digits, first, last, wholeDigits, magnitude))
        return false;

    const std::int64_t power =
        wholeDigits + number.exponent - static_cast<std::int64_t>(digits.fraction.size());
    if (power > kOverflowPower)
        return false;
    if (power < kZeroPower)
        magnitude = Real();
    else if (!TryRoundFast(digits, first, last, power, magnitude) &&
             !RoundExactly(digits, first, last, power, magnitude))
        return false;
    value = number.negative ? -magnitude : magnitude;
    return true;
}

bool TryReadExactDecimal(std::string_view text, char separator, DecimalValue& value)
{
    ScannedNumber number;
    if (!Scan(text, separator, number))
        return false;
    const MantissaDigits& digits = number.mantissa;
    DecimalValue exact;
    exact.negative = number.negative;
    const std::size_t first = digits.FirstNonZero();
    if (first != digits.size()) {
        // Below 10^4931, as a value and as the mantissa's whole number, a text is far from
        // the largest extended value (about 1.19 x 10^4932): only nearer ones need the
        // reader's own verdict.
        const std::int64_t wholeDigits = static_cast<std::int64_t>(digits.size() - first);
        const std::int64_t power = wholeDigits + number.exponent - static_cast<std::int64_t>(digits.fraction.size());
        Real ignored;
        if ((wholeDigits >= kOverflowPower - 2 || power >= kOverflowPower - 2) &&
            !TryReadDecimal(text, separator, ignored))
            return false;
        const std::size_t last = digits.LastNonZero();
        exact.digits.reserve(last - first + 1);
        for (std::size_t i = first; i <= last; ++i)
            exact.digits.push_back(digits[i]);
        // The last digit kept stands size() - 1 - last places before the end of the
        // mantissa, whose last digit is worth 10^(exponent - fraction digits).
        exact.exponent = static_cast<long long>(number.exponent) -
                         static_cast<long long>(digits.fraction.size()) +
                         static_cast<long long>(digits.size() - 1 - last);
    }
    value = std::move(exact);
    return true;
}

Real ReadDecimal(std::string_view text, char separator)
{
    Real value;
    if (!TryReadDecimal(text, separator, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

} // namespace wilks
