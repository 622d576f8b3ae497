// The design report on standard output.
#pragma once

#include "engine/design_params.h"
#include "engine/grid.h"

namespace fir {

// Prints the report of a finished design: coefficients with their mirror indices, the band
// table with deviations, the extremal frequencies. Reads the Design state; writes nothing back.
void print_report(const DesignParams& p, const FilterCase& fc, const double h[]);

}  // namespace fir
