#include "age_coefficients.h"

#include "decimal_text.h"

#include <string>
#include <vector>

namespace wilks {

namespace {

constexpr const char* kByAge[101] = {
    "0",     "0",     "0",     "0",     "0",                                               // 0-4
    "1.73",  "1.67",  "1.61",  "1.55",  "1.49",  "1.43",  "1.38",  "1.33",  "1.28",        // 5-13
    "1.23",  "1.18",  "1.13",  "1.08",  "1.06",  "1.04",  "1.03",  "1.02",  "1.01",        // 14-22
    "1",     "1",     "1",     "1",     "1",     "1",     "1",     "1",     "1",     "1",  // 23-32
    "1",     "1",     "1",     "1",     "1",     "1",     "1",     "1",                    // 33-40
    "1.010", "1.020", "1.031", "1.043", "1.055", "1.068", "1.082", "1.097", "1.113", "1.130", // 41-50
    "1.147", "1.165", "1.184", "1.204", "1.225", "1.246", "1.268", "1.291", "1.315", "1.340", // 51-60
    "1.366", "1.393", "1.421", "1.450", "1.480", "1.511", "1.543", "1.576", "1.610", "1.645", // 61-70
    "1.681", "1.718", "1.756", "1.795", "1.835", "1.876", "1.918", "1.961", "2.005", "2.050", // 71-80
    "2.096", "2.143", "2.190", "2.238", "2.287", "2.337", "2.388", "2.440", "2.494", "2.549", // 81-90
    "2.605", "2.662", "2.720", "2.779", "2.839", "2.900", "2.962", "3.025", "3.089", "3.154", // 91-100
};

std::vector<Coefficient> Coefficients()
{
    std::vector<Coefficient> table;
    for (const char* text : kByAge)
        table.emplace_back(text);
    return table;
}

} // namespace

std::optional<Age> ReadAge(std::string_view text, char separator)
{
    DecimalValue value;
    if (!TryReadExactDecimal(text, separator, value) || (value.negative && !value.digits.empty()))
        return std::nullopt;
    // value = digits x 10^exponent: whole, or with the one fraction digit 5.
    const long long places = value.exponent < 0 ? -value.exponent : 0;
    if (places > 1 || static_cast<long long>(value.digits.size()) + value.exponent > 3)
        return std::nullopt; // a finer fraction, or 1000 and more
    std::string digits = value.digits;
    for (long long i = 0; i < value.exponent; ++i)
        digits.push_back('0');
    Age age;
    if (places == 1) {
        if (digits.back() != '5')
            return std::nullopt;
        digits.pop_back();
        age.half = true;
    }
    for (const char c : digits)
        age.years = age.years * 10 + (c - '0');
    if (age.years > 200 || (age.years == 200 && age.half))
        return std::nullopt;
    return age;
}

const Coefficient& AgeCoefficient(const std::optional<Age>& age)
{
    static const std::vector<Coefficient> table = Coefficients();
    if (!age)
        return table[23]; // 1
    int years = age->years;
    if (age->half && years < 30)
        ++years;
    return table[years > 100 ? 100 : static_cast<std::size_t>(years)];
}

} // namespace wilks
