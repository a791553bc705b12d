#include "formula_options.h"

#include <string>

namespace batch {

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsOneOf(const std::string& text, std::initializer_list<std::string_view> names)
{
    for (std::string_view name : names)
        if (text == name)
            return true;
    return false;
}

} // namespace

bool ParseFormulas(std::string_view text, std::vector<wilks::Formula>& formulas)
{
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string name = Lower(text.substr(0, comma));
        if (name == "wilks")
            formulas.push_back(wilks::Formula::Wilks);
        else if (name == "dots")
            formulas.push_back(wilks::Formula::Dots);
        else if (IsOneOf(name, {"gl", "ipfgl", "ipf-gl", "goodlift"}))
            formulas.push_back(wilks::Formula::IpfGl);
        else if (IsOneOf(name, {"wilks2020", "wilks-2020"}))
            formulas.push_back(wilks::Formula::Wilks2020);
        else
            return false;
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

bool ParseUnits(std::string_view text, wilks::Units& units)
{
    const std::string name = Lower(text);
    if (IsOneOf(name, {"kg", "kilograms"}))
        units = wilks::Units::Kilograms;
    else if (IsOneOf(name, {"lb", "lbs", "pounds"}))
        units = wilks::Units::Pounds;
    else
        return false;
    return true;
}

bool ParseEvent(std::string_view text, wilks::Event& event)
{
    const std::string name = Lower(text);
    if (IsOneOf(name, {"sbd", "powerlifting", "full-power"}))
        event = wilks::Event::FullPower;
    else if (IsOneOf(name, {"bench", "b", "bench-only", "bp"}))
        event = wilks::Event::Bench;
    else
        return false;
    return true;
}

bool ParseEquipment(std::string_view text, wilks::Equipment& equipment)
{
    const std::string name = Lower(text);
    if (IsOneOf(name, {"raw", "wraps", "straps"}))
        equipment = wilks::Equipment::Raw;
    else if (IsOneOf(name, {"equipped", "single-ply", "multi-ply", "unlimited"}))
        equipment = wilks::Equipment::Equipped;
    else
        return false;
    return true;
}

} // namespace batch
