// The four built-in example designs.
#pragma once

#include "engine/design_params.h"

namespace fir {

// Fills the Design parameters of example 1..4 (lowpass, bandpass, differentiator, Hilbert
// transformer). Entries beyond the example's bands are left as they are.
void fill_example(int choice, DesignParams& p);

}  // namespace fir
