#include "mpfr_extended.h"

#include <cmath>
#include <cstdlib>

namespace wilks::oracle {

void UseExtendedRange()
{
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
}

bool ReadNearest(const std::string& text, long double& value)
{
    Number n(64);
    char* end = nullptr;
    const int ternary = mpfr_strtofr(n.x, text.c_str(), &end, 10, MPFR_RNDN);
    if (end == nullptr || *end != '\0')
        std::abort(); // the oracle's own text must be well formed
    mpfr_subnormalize(n.x, ternary, MPFR_RNDN);
    if (mpfr_inf_p(n.x))
        return false;
    value = mpfr_get_ld(n.x, MPFR_RNDN);
    return true;
}

namespace {

std::string Digits(long double value, std::size_t count, long& exponent)
{
    Number n(64);
    mpfr_set_ld(n.x, std::fabs(value), MPFR_RNDN);
    char* text = mpfr_get_str(nullptr, &exponent, 10, count, n.x, MPFR_RNDN);
    std::string digits(text);
    mpfr_free_str(text);
    return digits;
}

} // namespace

std::string ExactDigits(long double value, long& exponent)
{
    // value = m x 2^e with m < 2^64: its decimal expansion has at most
    // 20 + |e| x log10(5) + 1 significant digits; ask for more and trim the zeros.
    int e2 = 0;
    std::frexp(value, &e2);
    const std::size_t count = 24 + static_cast<std::size_t>(std::abs(e2 - 64) * 0.7);
    std::string digits = Digits(value, count, exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

std::string RoundedDigits(long double value, int count, long& exponent)
{
    return Digits(value, static_cast<std::size_t>(count), exponent);
}

} // namespace wilks::oracle
