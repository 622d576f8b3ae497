#include "driver/examples.h"

#include "engine/requirements.h"

namespace fir {

namespace {

void fill(DesignParams& p, int nfilt, int jtype, int lgrid, const Band* bands, int nbands) {
  p.nfilt = nfilt;
  p.jtype = jtype;
  p.nbands = nbands;
  p.lgrid = lgrid;
  for (int k = 1; k <= nbands; ++k) {
    const Band& b = bands[k - 1];
    p.edge[2 * k - 1] = b.lower;
    p.edge[2 * k] = b.upper;
    p.fx[k] = b.value;
    p.wtx[k] = b.weight;
  }
}

}  // namespace

void fill_example(int choice, DesignParams& p) {
  // Lowpass: pass 0..0.08, stop 0.16..0.5.
  static const Band kLowpass[] = {{0.0, 0.08, 1.0, 1.0}, {0.16, 0.5, 0.0, 1.0}};
  // Bandpass: pass 0.2..0.35 between stopbands weighted ten times as much.
  static const Band kBandpass[] = {
      {0.0, 0.1, 0.0, 10.0}, {0.2, 0.35, 1.0, 1.0}, {0.425, 0.5, 0.0, 10.0}};
  // Differentiator: slope 1 over the whole band.
  static const Band kDifferentiator[] = {{0.0, 0.5, 1.0, 1.0}};
  // Hilbert transformer: gain 1 from 0.05 up, leaving out the region next to zero.
  static const Band kHilbert[] = {{0.05, 0.5, 1.0, 1.0}};
  switch (choice) {
    case 1: fill(p, 24, 1, 16, kLowpass, 2); break;
    case 2: fill(p, 32, 1, 16, kBandpass, 3); break;
    case 3: fill(p, 32, 2, 16, kDifferentiator, 1); break;
    case 4: fill(p, 20, 3, 16, kHilbert, 1); break;
    default: break;
  }
}

}  // namespace fir
