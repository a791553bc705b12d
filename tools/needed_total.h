// The total a lifter needs to lead its group alone (wilks-batch --table --rank --needed, and
// the page's table): searched over the multiples of the step with the very comparison the
// places are decided by (TableRanking::WouldLeadAlone), never a tolerance.
#pragma once

#include "formulas.h"
#include "table_options.h"
#include "table_ranking.h"

#include <cstdint>
#include <string>

namespace batch {

// The smallest multiple of options.rank.step, in the total column's unit, at which `lifter`
// (whose row is `row`, from 0, on `line`) would lead its group alone in `ranking` (decided),
// the body weight as it is, written with `separator`; empty when no total up to 10,000,000
// would.
std::string NeededTotal(const wilks::ScoreInput& lifter, long long line, std::uint64_t row, const TableRanking& ranking,
                        const TableOptions& options, char separator);

} // namespace batch
