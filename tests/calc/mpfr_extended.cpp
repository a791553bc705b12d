#include "mpfr_extended.h"

#include <cstdlib>

namespace wilks::oracle {

void UseExtendedRange()
{
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
}

int UnitExponent(ExtendedBits value)
{
    const int biased = value.signExponent & extended::kExponentMask;
    return (biased == 0 ? 1 : biased) - extended::kBias - 63;
}

void Set(mpfr_t x, ExtendedBits bits)
{
    const bool negative = (bits.signExponent & extended::kSignBit) != 0;
    if ((bits.signExponent & extended::kExponentMask) == extended::kInfiniteExponent) {
        mpfr_set_inf(x, negative ? -1 : 1);
        return;
    }
    if (mpfr_set_uj_2exp(x, bits.significand, UnitExponent(bits), MPFR_RNDN) != 0)
        std::abort(); // not exact: the precision or the range is too small
    if (negative)
        mpfr_neg(x, x, MPFR_RNDN);
    if (bits.significand == 0 && negative)
        mpfr_set_zero(x, -1);
}

ExtendedBits BitsOf(const mpfr_t x)
{
    const std::uint16_t sign = mpfr_signbit(x) ? extended::kSignBit : 0;
    if (mpfr_inf_p(x))
        return {static_cast<std::uint16_t>(sign | extended::kInfiniteExponent), extended::kIntegerBit};
    if (mpfr_zero_p(x))
        return {sign, 0};
    // x = 0.1b... x 2^e: the biased exponent is e - 1 + bias; subnormals have the unit 2^-16445.
    const long e = mpfr_get_exp(x);
    int biased = static_cast<int>(e - 1 + extended::kBias);
    if (biased < 1)
        biased = 0;
    const int unit = (biased == 0 ? 1 : biased) - extended::kBias - 63;
    Number scaled(64);
    mpfr_abs(scaled.x, x, MPFR_RNDN);
    const auto emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_mul_2si(scaled.x, scaled.x, -unit, MPFR_RNDN);
    if (!mpfr_integer_p(scaled.x))
        std::abort(); // not an extended value
    const std::uint64_t significand = mpfr_get_uj(scaled.x, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return {static_cast<std::uint16_t>(sign | biased), significand};
}

bool ReadNearest(const std::string& text, ExtendedBits& value)
{
    Number n(64);
    char* end = nullptr;
    const int ternary = mpfr_strtofr(n.x, text.c_str(), &end, 10, MPFR_RNDN);
    if (end == nullptr || *end != '\0')
        std::abort(); // the oracle's own text must be well formed
    mpfr_subnormalize(n.x, ternary, MPFR_RNDN);
    if (mpfr_inf_p(n.x))
        return false;
    value = BitsOf(n.x);
    return true;
}

namespace {

std::string Digits(ExtendedBits value, std::size_t count, long& exponent)
{
    Number n(64);
    value.signExponent &= extended::kExponentMask;
    Set(n.x, value);
    char* text = mpfr_get_str(nullptr, &exponent, 10, count, n.x, MPFR_RNDN);
    std::string digits(text);
    mpfr_free_str(text);
    return digits;
}

} // namespace

std::string ExactDigits(ExtendedBits value, long& exponent)
{
    // value = m x 2^u with m < 2^64: its decimal expansion has at most
    // 20 + |u| x log10(5) + 1 significant digits; ask for more and trim the zeros.
    const int unit = UnitExponent(value);
    const std::size_t count = 24 + static_cast<std::size_t>(std::abs(unit) * 0.7);
    std::string digits = Digits(value, count, exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

std::string RoundedDigits(ExtendedBits value, int count, long& exponent)
{
    return Digits(value, static_cast<std::size_t>(count), exponent);
}

} // namespace wilks::oracle
