#include "oracle_decimal.h"

#include <algorithm>
#include <cstdlib>

namespace wilks::oracle {

mpq_class Q(const std::string& text, char separator)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::string digits;
    long scale = 0;
    bool fraction = false;
    for (; i < text.size() && text[i] != 'E' && text[i] != 'e' && text[i] != ' '; ++i) {
        if (text[i] == separator) {
            fraction = true;
            continue;
        }
        digits.push_back(text[i]);
        scale -= fraction;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e'))
        scale += std::strtol(text.c_str() + i + 1, nullptr, 10);
    mpz_class whole(digits.empty() ? "0" : digits, 10), power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(scale)));
    mpq_class value = scale >= 0 ? mpq_class(whole * power) : mpq_class(whole, power);
    value.canonicalize();
    return negative ? mpq_class(-value) : value;
}

mpq_class Ratio(const mpz_class& numerator, const mpz_class& denominator)
{
    mpq_class q(numerator, denominator);
    q.canonicalize();
    return q;
}

mpq_class PowerOfTen(long n)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(n)));
    return n >= 0 ? mpq_class(p) : mpq_class(1, p);
}

long DecimalExponent(const mpq_class& v)
{
    const mpq_class a = abs(v);
    long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 10));
    while (a >= PowerOfTen(e))
        ++e;
    while (a < PowerOfTen(e - 1))
        --e;
    return e;
}

std::string OracleText(const mpq_class& value, int digits, int significant, char separator)
{
    const bool negative = value < 0;
    const mpq_class a = abs(value);
    long e = 0;   // 10^(e - 1) <= a < 10^e
    mpz_class q;  // the kept digits as a whole number
    bool zero = a == 0;
    if (!zero) {
        e = DecimalExponent(a);
        const long reach = e + digits;
        zero = reach < 0;
        if (!zero) {
            const long kept = std::min<long>(reach, significant);
            const mpq_class shifted = a * PowerOfTen(kept - e) + mpq_class(1, 2);
            mpz_fdiv_q(q.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
            zero = q == 0;
            if (q == PowerOfTen(kept).get_num()) {
                q = 1;
                e += 1;
                zero = false;
            }
        }
    }
    std::string places = digits > 0 ? std::string(1, separator) + std::string(digits, '0') : "";
    if (zero)
        return "0" + places;
    std::string d = q.get_str();
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();
    const std::string sign = negative ? "-" : "";
    if (e > significant)
        return sign + d.substr(0, 1) + (d.size() > 1 ? std::string(1, separator) + d.substr(1) : "") + "E" +
               std::to_string(e - 1);
    // value = d x 10^(e - |d|): written with `digits` places it is the whole number
    // d x 10^(e - |d| + digits).
    mpz_class fixed(d);
    fixed *= PowerOfTen(e - static_cast<long>(d.size()) + digits).get_num();
    std::string text = fixed.get_str();
    if (text.size() < static_cast<std::size_t>(digits) + 1)
        text.insert(0, static_cast<std::size_t>(digits) + 1 - text.size(), '0');
    if (digits > 0)
        text.insert(text.size() - static_cast<std::size_t>(digits), 1, separator);
    return sign + text;
}

mpq_class LastDigitStep(const mpq_class& v, int digits, int significant)
{
    if (v == 0)
        return PowerOfTen(-digits);
    const long e = DecimalExponent(v);
    return PowerOfTen(-std::min<long>(digits, significant - e));
}

mpq_class CutAbove(const mpq_class& v, int digits, int significant)
{
    const mpq_class step = LastDigitStep(v, digits, significant);
    const mpq_class units = abs(v) / step;
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), units.get_num_mpz_t(), units.get_den_mpz_t());
    const mpq_class cut = (mpq_class(whole) + mpq_class(1, 2)) * step;
    return v < 0 ? mpq_class(-cut) : cut;
}

bool IsTerminating(const mpq_class& v)
{
    mpz_class d = v.get_den();
    for (unsigned long p : {2ul, 5ul})
        while (mpz_divisible_ui_p(d.get_mpz_t(), p))
            d /= p;
    return d == 1;
}

namespace {

std::string Rounded(const mpq_class& value, long places, bool exactWhenTerminating)
{
    const mpq_class a = abs(value);
    if (a == 0)
        return "0";
    const long e = DecimalExponent(a);
    if (exactWhenTerminating && IsTerminating(a))
        while (a * PowerOfTen(places - e) != mpq_class(mpz_class(a * PowerOfTen(places - e))))
            ++places;
    const mpq_class shifted = a * PowerOfTen(places - e) + mpq_class(1, 2);
    mpz_class q;
    mpz_fdiv_q(q.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    return (value < 0 ? "-" : "") + q.get_str() + "E" + std::to_string(e - places);
}

} // namespace

std::string DecimalText(const mpq_class& value, int significant) { return Rounded(value, significant, true); }

std::string RoundedText(const mpq_class& value, int significant) { return Rounded(value, significant, false); }

std::string PlainText(const mpq_class& terminating, char separator)
{
    if (!IsTerminating(terminating))
        std::abort();
    const mpq_class a = abs(terminating);
    long places = 0;
    while (mpq_class(a * PowerOfTen(places)).get_den() != 1)
        ++places;
    const mpq_class scaled = a * PowerOfTen(places);
    std::string digits = scaled.get_num().get_str();
    if (digits.size() <= static_cast<std::size_t>(places))
        digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
    if (places > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(places), 1, separator);
    return (terminating < 0 ? "-" : "") + digits;
}

} // namespace wilks::oracle
