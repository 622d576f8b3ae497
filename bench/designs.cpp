#include "bench/designs.h"

#include "driver/examples.h"
#include "driver/progress.h"
#include "driver/refusal_text.h"
#include "engine/design.h"
#include "engine/interpolation.h"

namespace firbench {

using fir::make_params;

namespace {

fir::DesignParams example(int choice) {
  fir::DesignParams p;
  fir::fill_example(choice, p);
  return p;
}

// Ten bands alternating between gain 1 and gain 0 over the whole range, 0.01 transitions.
std::vector<fir::Band> ten_bands() {
  std::vector<fir::Band> bands;
  for (int k = 0; k < 10; ++k) {
    const double lower = 0.05 * k;
    const double upper = k == 9 ? 0.5 : 0.05 * (k + 1) - 0.01;
    bands.push_back({lower, upper, k % 2 == 0 ? 1.0 : 0.0, 1.0});
  }
  return bands;
}

}  // namespace

const std::vector<NamedDesign>& heavy_designs() {
  static const std::vector<NamedDesign> designs = {
      {"example1_lowpass_24", example(1)},
      {"example2_bandpass_32", example(2)},
      {"example3_differentiator_32", example(3)},
      {"example4_hilbert_20", example(4)},
      // The longest filters on one band from 0 to 0.5 (a gain of 1 there is met exactly in one
      // pass; a differentiator is the full-band design with real work in it).
      {"differentiator_127_full_band", make_params(127, 2, {{0.0, 0.5, 1.0, 1.0}})},
      {"differentiator_128_full_band", make_params(128, 2, {{0.0, 0.5, 1.0, 1.0}})},
      // The second example's three bands at the longest length.
      {"bandpass_128_3_bands",
       make_params(128, 1, {{0.0, 0.1, 0.0, 10.0}, {0.2, 0.35, 1.0, 1.0}, {0.425, 0.5, 0.0, 10.0}})},
      // All ten bands at the longest length; the exchange runs all 25 passes.
      {"bandpass_128_10_bands", make_params(128, 1, ten_bands())},
      // The same ten bands at 48 taps also run all 25 passes, with fewer points per pass.
      {"bandpass_48_10_bands", make_params(48, 1, ten_bands())},
  };
  return designs;
}

const int kGrowthLengths[5] = {16, 32, 64, 96, 128};

fir::DesignParams growth_design(int nfilt) {
  return make_params(nfilt, 1, {{0.0, 0.2, 1.0, 1.0}, {0.25, 0.5, 0.0, 1.0}});
}

Outcome run_design(const fir::DesignParams& p) {
  static fir::DesignWorkspace ws;  // the console program's workspace
  const fir::Requirements req = fir::to_requirements(p);
  Outcome out;
  fir::gee_evaluations = 0;
  fir::ConsoleProgress progress;
  const fir::Result r = fir::design(req, ws, fir::DesignOptions(), &progress);
  if (!r.designed()) {
    out.refusal = fir::refusal_text(r.outcome, r.grid_capacity);
    return out;
  }
  out.passes = r.passes;
  out.gee = fir::gee_evaluations;
  out.nfcns = r.nfcns;
  out.ngrid = r.ngrid;
  out.dev = r.dev;
  return out;
}

}  // namespace firbench
