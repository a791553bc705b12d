// The scorer's formulas by name, and its choice of units and category, from its options.
#pragma once

#include "formulas.h"
#include "sheet_columns.h"

#include <optional>
#include <string_view>
#include <vector>

namespace batch {

// Each formula: the name --formula takes first, the title of the column a table gets, and
// the column of a table it fills in with --overwrite.
struct FormulaName {
    wilks::Formula formula;
    std::string_view name, title;
    sheet::Column column;
};
const FormulaName& NameOf(wilks::Formula formula);

// The names --formula takes, for messages: "wilks, dots, gl, ...".
extern const char kFormulaNames[];

// "wilks", "dots", "gl" (or "ipfgl", "goodlift"), "wilks2020", "ipf" ("ipfpoints"),
// "glossbrenner", "schwartzmalone" ("schwartz-malone"), "reshel", "nasa", "ah"
// ("haleczko"), "mcculloch", any case, one or several separated by commas; appended to
// `formulas`. False on an unknown name.
bool ParseFormulas(std::string_view text, std::vector<wilks::Formula>& formulas);

// "kg" or "lb" (also "kilograms", "pounds", "lbs").
bool ParseUnits(std::string_view text, wilks::Units& units);

// "sbd" (full power; also "powerlifting"), "bench" ("b", "bench-only", "bp"), "squat" ("s")
// or "deadlift" ("d").
bool ParseEvent(std::string_view text, wilks::Event& event);

// "raw" (also the results database's "wraps" and "straps", which IPF GL counts as raw) or
// "equipped" (also "single-ply", "multi-ply", "unlimited").
bool ParseEquipment(std::string_view text, wilks::Equipment& equipment);

// The category's event as the formulas know it: nothing for the database's events of two
// lifts, which no formula with categories has coefficients for.
std::optional<wilks::Event> EventOf(sheet::Event lifts);

} // namespace batch
