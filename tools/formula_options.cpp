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

const FormulaName kFormulas[] = {
    {wilks::Formula::Wilks, "wilks", "Wilks", sheet::Column::Wilks},
    {wilks::Formula::Dots, "dots", "DOTS", sheet::Column::Dots},
    {wilks::Formula::IpfGl, "gl", "IPF GL", sheet::Column::IpfGl},
    {wilks::Formula::Wilks2020, "wilks2020", "Wilks 2020", sheet::Column::Wilks2020},
    {wilks::Formula::IpfPoints, "ipf", "IPF Points", sheet::Column::IpfPoints},
    {wilks::Formula::Glossbrenner, "glossbrenner", "Glossbrenner", sheet::Column::Glossbrenner},
    {wilks::Formula::SchwartzMalone, "schwartzmalone", "Schwartz/Malone", sheet::Column::SchwartzMalone},
    {wilks::Formula::Reshel, "reshel", "Reshel", sheet::Column::Reshel},
    {wilks::Formula::Nasa, "nasa", "NASA", sheet::Column::Nasa},
    {wilks::Formula::Ah, "ah", "AH", sheet::Column::Ah},
    {wilks::Formula::McCulloch, "mcculloch", "McCulloch", sheet::Column::McCulloch},
};

} // namespace

const char kFormulaNames[] = "wilks, dots, gl, wilks2020, ipf, glossbrenner, schwartzmalone, reshel, nasa, ah "
                             "or mcculloch";

const FormulaName& NameOf(wilks::Formula formula)
{
    for (const FormulaName& f : kFormulas)
        if (f.formula == formula)
            return f;
    return kFormulas[0];
}

bool ParseFormulas(std::string_view text, std::vector<wilks::Formula>& formulas)
{
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string name = Lower(text.substr(0, comma));
        const FormulaName* found = nullptr;
        for (const FormulaName& f : kFormulas)
            if (name == f.name)
                found = &f;
        if (IsOneOf(name, {"ipfgl", "ipf-gl", "goodlift"}))
            found = &NameOf(wilks::Formula::IpfGl);
        else if (name == "wilks-2020")
            found = &NameOf(wilks::Formula::Wilks2020);
        else if (IsOneOf(name, {"ipfpoints", "ipf-points"}))
            found = &NameOf(wilks::Formula::IpfPoints);
        else if (IsOneOf(name, {"schwartz-malone", "schwartz/malone"}))
            found = &NameOf(wilks::Formula::SchwartzMalone);
        else if (name == "haleczko")
            found = &NameOf(wilks::Formula::Ah);
        if (found == nullptr)
            return false;
        formulas.push_back(found->formula);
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
    else if (IsOneOf(name, {"squat", "s"}))
        event = wilks::Event::Squat;
    else if (IsOneOf(name, {"deadlift", "d"}))
        event = wilks::Event::Deadlift;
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

std::optional<wilks::Event> EventOf(sheet::Event lifts)
{
    switch (lifts) {
    case sheet::Event::FullPower:
        return wilks::Event::FullPower;
    case sheet::Event::Bench:
        return wilks::Event::Bench;
    case sheet::Event::Squat:
        return wilks::Event::Squat;
    case sheet::Event::Deadlift:
        return wilks::Event::Deadlift;
    default:
        return std::nullopt;
    }
}

} // namespace batch
