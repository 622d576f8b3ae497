// Keyboard parameter entry: the dialogue of menu choice 5.
#pragma once

#include "driver/design_params.h"
#include "driver/reader.h"

namespace fir {

// Asks for the four integers, shows the band-and-edge diagram, then asks for every edge and
// every band's gain and weight. A word that is not a number is reported and the same value is
// read again; end of input and a band count above 10 are fatal.
void read_keyboard_design(Reader& in, DesignParams& p);

}  // namespace fir
