// The four built-in example designs.
#pragma once

#include "driver/design_params.h"

namespace fir {

// Fills the Design parameters of example 1..4 (lowpass, bandpass, differentiator, Hilbert
// transformer); any other choice leaves p as it is.
void fill_example(int choice, DesignParams& p);

}  // namespace fir
