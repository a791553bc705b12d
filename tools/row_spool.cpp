#include "row_spool.h"

#include <algorithm>
#include <cstring>

namespace batch {

namespace {

void Put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, std::string_view text)
{
    Put(out, text.size(), 4);
    out.append(text);
}

// Reads from `in` at `at`; false past its end.
class Reader {
public:
    Reader(std::string_view in, std::size_t& at) : in_(in), at_(at) {}
    bool Get(std::uint64_t& value, int bytes)
    {
        if (in_.size() - at_ < static_cast<std::size_t>(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
        at_ += static_cast<std::size_t>(bytes);
        return true;
    }
    bool GetText(std::string_view& text)
    {
        std::uint64_t size = 0;
        if (!Get(size, 4) || in_.size() - at_ < size)
            return false;
        text = in_.substr(at_, size);
        at_ += size;
        return true;
    }
    bool GetText(std::string& text)
    {
        std::string_view view;
        if (!GetText(view))
            return false;
        text.assign(view);
        return true;
    }

private:
    std::string_view in_;
    std::size_t& at_;
};

// A decimal in the spool: sign, exponent, digits.
void PutDecimal(std::string& out, const wilks::DecimalValue& value)
{
    Put(out, value.negative ? 1 : 0, 1);
    Put(out, static_cast<std::uint64_t>(value.exponent), 8);
    PutText(out, value.digits);
}

bool GetDecimal(Reader& in, wilks::DecimalValue& value)
{
    std::uint64_t negative = 0, exponent = 0;
    if (!in.Get(negative, 1) || !in.Get(exponent, 8) || !in.GetText(value.digits))
        return false;
    value.negative = negative != 0;
    value.exponent = static_cast<long long>(exponent);
    return true;
}

} // namespace

void SpoolWriter::Start(bool isRow, bool hasLifter)
{
    isRow_ = isRow;
    scratch_.clear();
    Put(scratch_, (isRow ? 1 : 0) | (hasLifter ? 2 : 0), 1);
    out_.Write(scratch_);
    lengthAt_ = out_.Pending();
    out_.Write(std::string_view("\0\0\0\0", 4)); // the text's length, once it is known
    textStart_ = out_.Pending();
    std::fill(std::begin(holes_), std::end(holes_), SpooledRow::kNone);
}

void SpoolWriter::Hole(SpooledRow::Hole hole)
{
    holes_[hole] = static_cast<std::uint32_t>(out_.Pending() - textStart_);
}

void SpoolWriter::Finish(std::string_view status, const wilks::ScoreInput* lifter, long long line)
{
    scratch_.clear();
    Put(scratch_, out_.Pending() - textStart_, 4);
    out_.Patch(lengthAt_, scratch_);
    if (!isRow_)
        return;
    scratch_.clear();
    for (const std::uint32_t hole : holes_)
        Put(scratch_, hole, 4);
    PutText(scratch_, status);
    if (lifter != nullptr) {
        const wilks::ScoreSettings& s = lifter->settings;
        Put(scratch_, static_cast<std::uint64_t>(s.formula), 1);
        Put(scratch_, static_cast<std::uint64_t>(s.units), 1);
        Put(scratch_, static_cast<std::uint64_t>(s.totalUnits.value_or(s.units)), 1);
        Put(scratch_, static_cast<std::uint64_t>(s.event), 1);
        Put(scratch_, static_cast<std::uint64_t>(s.equipment), 1);
        Put(scratch_, s.ageAdjusted ? 1 : 0, 1);
        Put(scratch_, s.age ? 1 + (s.age->half ? 1 : 0) : 0, 1);
        Put(scratch_, s.age ? static_cast<std::uint64_t>(s.age->years) : 0, 2);
        Put(scratch_, static_cast<std::uint64_t>(lifter->sexIndex), 1);
        Put(scratch_, static_cast<std::uint64_t>(line), 8);
        PutDecimal(scratch_, lifter->bodyWeight);
        PutDecimal(scratch_, lifter->total);
    }
    out_.Write(scratch_);
}

bool SpooledRow::ReadFrom(std::string_view in, std::size_t& at)
{
    Reader reader(in, at);
    std::uint64_t flags = 0;
    if (!reader.Get(flags, 1) || !reader.GetText(text))
        return false;
    isRow = (flags & 1) != 0;
    hasLifter = (flags & 2) != 0;
    if (!isRow)
        return true;
    for (std::uint32_t& hole : holes) {
        std::uint64_t value = 0;
        if (!reader.Get(value, 4))
            return false;
        hole = static_cast<std::uint32_t>(value);
    }
    if (!reader.GetText(status))
        return false;
    if (!hasLifter)
        return true;
    std::uint64_t formula, units, totalUnits, event, equipment, ageAdjusted, age, years, sex, lineRead;
    if (!reader.Get(formula, 1) || !reader.Get(units, 1) || !reader.Get(totalUnits, 1) || !reader.Get(event, 1) ||
        !reader.Get(equipment, 1) || !reader.Get(ageAdjusted, 1) || !reader.Get(age, 1) || !reader.Get(years, 2) ||
        !reader.Get(sex, 1) || !reader.Get(lineRead, 8) || !GetDecimal(reader, lifter.bodyWeight) ||
        !GetDecimal(reader, lifter.total))
        return false;
    wilks::ScoreSettings& s = lifter.settings;
    s.formula = static_cast<wilks::Formula>(formula);
    s.units = static_cast<wilks::Units>(units);
    s.totalUnits = static_cast<wilks::Units>(totalUnits);
    s.event = static_cast<wilks::Event>(event);
    s.equipment = static_cast<wilks::Equipment>(equipment);
    s.ageAdjusted = ageAdjusted != 0;
    s.age.reset();
    if (age != 0)
        s.age = wilks::Age{static_cast<int>(years), age == 2};
    lifter.sexIndex = static_cast<int>(sex);
    line = static_cast<long long>(lineRead);
    return true;
}

} // namespace batch
