// The scorer's choice of formulas, units and IPF GL category, from its options.
#pragma once

#include "formulas.h"

#include <string_view>
#include <vector>

namespace batch {

// "wilks", "dots", "gl" (or "ipfgl", "goodlift") and "wilks2020", any case, one or several
// separated by commas; appended to `formulas`. False on an unknown name.
bool ParseFormulas(std::string_view text, std::vector<wilks::Formula>& formulas);

// "kg" or "lb" (also "kilograms", "pounds", "lbs").
bool ParseUnits(std::string_view text, wilks::Units& units);

// "sbd" (full power; also "powerlifting") or "bench" ("b", "bench-only", "bp").
bool ParseEvent(std::string_view text, wilks::Event& event);

// "raw" (also the results database's "wraps" and "straps", which IPF GL counts as raw) or
// "equipped" (also "single-ply", "multi-ply", "unlimited").
bool ParseEquipment(std::string_view text, wilks::Equipment& equipment);

} // namespace batch
