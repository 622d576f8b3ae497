// Correction, echo and validation of the Design parameters.
#pragma once

#include "driver/design_params.h"

namespace fir {

// Refuses a length outside 3..128 (before any echo), raises a band count below 1 to 1 and a
// grid density below 1 to 16, echoes the parameters, and refuses filter type 0 after the echo.
// Every refusal is fatal.
void validate_and_echo(DesignParams& p);

}  // namespace fir
