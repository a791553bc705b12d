#include "needed_total.h"

#include "natural.h"

namespace batch {

namespace {

// A weight as the number reader takes it: "6025E-1".
std::string ReaderText(const wilks::DecimalValue& value)
{
    if (value.digits.empty())
        return "0";
    return (value.negative ? "-" : "") + value.digits + "E" + std::to_string(value.exponent);
}

// A whole number of steps as a table writes a weight: "602,5", "600".
std::string PlainText(const wilks::DecimalValue& value, char separator)
{
    if (value.digits.empty())
        return "0";
    std::string text = value.digits;
    if (value.exponent >= 0)
        return text.append(static_cast<std::size_t>(value.exponent), '0');
    const std::size_t places = static_cast<std::size_t>(-value.exponent);
    if (text.size() <= places)
        text.insert(0, places + 1 - text.size(), '0');
    text.insert(text.size() - places, 1, separator);
    return text;
}

} // namespace

// The smallest multiple of --step, in the total column's unit, at which the lifter would
// lead its group alone, the body weight as it is; empty when no total up to 10,000,000
// would.
std::string NeededTotal(const wilks::ScoreInput& lifter, long long line, std::uint64_t row, const TableRanking& ranking,
                        const TableOptions& options, char separator)
{
    const wilks::ScoreSettings& settings = lifter.settings;
    const wilks::DecimalValue& bodyWeight = lifter.bodyWeight;
    const wilks::DecimalValue& total = lifter.total;
    const wilks::DecimalValue& step = options.rank.step;
    const auto multiple = [&](std::uint64_t k) { // k x step, exactly
        wilks::Natural product = wilks::Natural::FromDigits(step.digits);
        product.MultiplyAdd(static_cast<std::uint32_t>(k % 1000000000u));
        wilks::Natural high = wilks::Natural::FromDigits(step.digits);
        high.MultiplyAdd(static_cast<std::uint32_t>(k / 1000000000u));
        high.MultiplyByPowerOfTen(9);
        wilks::DecimalValue value{false, (product + high).ToDigits(), step.exponent};
        if (value.digits == "0")
            value.digits.clear();
        while (!value.digits.empty() && value.digits.back() == '0') {
            value.digits.pop_back();
            ++value.exponent;
        }
        return value;
    };
    // Whole steps in the total now, and in 10,000,000: floor(value / step).
    const auto steps = [&](const wilks::DecimalValue& value) -> std::uint64_t {
        if (value.negative || value.digits.empty())
            return 0;
        wilks::Natural top = wilks::Natural::FromDigits(value.digits), bottom = wilks::Natural::FromDigits(step.digits);
        const long long shift = value.exponent - step.exponent;
        if (shift > 30)
            return std::uint64_t(1) << 62;
        if (shift >= 0)
            top.MultiplyByPowerOfTen(static_cast<int>(shift));
        else
            bottom.MultiplyByPowerOfTen(static_cast<int>(-shift));
        wilks::Natural quotient, remainder;
        wilks::Natural::Divide(top, bottom, quotient, remainder);
        return quotient.BitLength() > 62 ? std::uint64_t(1) << 62 : std::stoull(quotient.ToDigits());
    };
    const std::uint64_t most = steps({false, "1", 7});
    const std::uint64_t now = steps(total);
    if (now >= most)
        return {};
    wilks::ScoreInput exact;
    exact.settings = settings;
    exact.sexIndex = lifter.sexIndex;
    exact.bodyWeight = bodyWeight;
    const wilks::DecimalValue kilograms =
        settings.units == wilks::Units::Pounds ? wilks::PoundsToKilograms(bodyWeight) : bodyWeight;
    const auto ahead = [&](std::uint64_t k) {
        exact.total = multiple(k);
        std::string printed;
        if (!options.rank.exact) {
            if (settings.formula == wilks::Formula::Wilks) {
                const wilks::FormulaScore score =
                    wilks::ScoreWithFormula(settings, lifter.sexIndex, ReaderText(bodyWeight), ReaderText(exact.total),
                                            options.precision, '.');
                if (score.outcome != wilks::Outcome::Score)
                    return false;
                printed = score.scoreText;
            } else {
                printed = wilks::ExactScoreText(settings, lifter.sexIndex, bodyWeight, exact.total,
                                                options.precision, '.');
            }
        }
        return ranking.WouldLeadAlone(row, printed, '.', kilograms, line, &exact);
    };
    const std::optional<std::uint64_t> k = SmallestAhead(now, most, ahead);
    return k ? PlainText(multiple(*k), separator) : std::string();
}

} // namespace batch
