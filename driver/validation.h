// Correction, echo and validation of the Design parameters.
#pragma once

#include "driver/design_params.h"

namespace fir {

// Refuses a length outside 3..128 (before any echo), raises a band count below 1 to 1 and a
// grid density below 1 to 16, echoes the parameters, then refuses, in this order: filter type 0,
// any other type but 1, 2 and 3, a band edge outside 0..0.5, an edge below the one before it
// (equal edges pass: touching bands, bands of zero width), a negative weight (0 passes).
// Every refusal is fatal: nothing is designed and impulse.rmz is not touched.
void validate_and_echo(DesignParams& p);

}  // namespace fir
