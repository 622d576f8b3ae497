// The design report on standard output.
#pragma once

#include "driver/design_params.h"
#include "engine/design.h"

namespace fir {

// Prints the report of a finished design: coefficients with their mirror indices, the band
// table with deviations, the extremal frequencies.
void print_report(const DesignParams& p, const Result& r);

}  // namespace fir
