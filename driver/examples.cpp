#include "driver/examples.h"

namespace fir {

void fill_example(int choice, DesignParams& p) {
  switch (choice) {
    // Lowpass: pass 0..0.08, stop 0.16..0.5.
    case 1: p = make_params(24, 1, {{0.0, 0.08, 1.0, 1.0}, {0.16, 0.5, 0.0, 1.0}}); break;
    // Bandpass: pass 0.2..0.35 between stopbands weighted ten times as much.
    case 2: p = make_params(32, 1, {{0.0, 0.1, 0.0, 10.0}, {0.2, 0.35, 1.0, 1.0}, {0.425, 0.5, 0.0, 10.0}}); break;
    // Differentiator: slope 1 over the whole band.
    case 3: p = make_params(32, 2, {{0.0, 0.5, 1.0, 1.0}}); break;
    // Hilbert transformer: gain 1 from 0.05 up, leaving out the region next to zero.
    case 4: p = make_params(20, 3, {{0.05, 0.5, 1.0, 1.0}}); break;
    default: break;
  }
}

}  // namespace fir
