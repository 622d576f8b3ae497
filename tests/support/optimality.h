// Designs run in this process through the engine, and an independent check of optimality
// that trusts nothing of the engine but the filter it produced.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/design_params.h"
#include "driver/refusal_text.h"
#include "engine/design.h"
#include "engine/workspace.h"

namespace firtest {

// The workspace of the designs run in this process (the console program's capacities); after
// design_in_process it holds that design's whole state for the tests to look at.
fir::Workspace& workspace();

// One design through the engine, in workspace().
struct Design {
  fir::DesignParams params;  // as given (already valid: nfilt 3..128, jtype != 0, ...)
  fir::Result result;
  std::string refusal;  // the console's text of a refusal before the exchange (then nothing ran)
  fir::FilterCase fc;
  int nfcns = 0;
  double dev = 0.0;
  std::vector<double> h;                     // h[0] unused, h[1..nfcns] (and h[nz] = 0 in case 3)
  std::vector<double> taps;                  // the whole impulse response, nfilt values, mirrored from h
  std::vector<double> extremal_frequencies;  // grid[iext[j]], j = 1..nfcns + 1
  std::string progress;  // what the console prints meanwhile ("Iteration 1 2 ...", a failure message)
};

Design design_in_process(const fir::DesignParams& p);

// The whole impulse response of length nfilt from the half response h of the case.
std::vector<double> mirror_taps(const fir::FilterCase& fc, const double h[], int nfilt);

// Zero-phase amplitude A(f) of a linear-phase response, straight from its taps, with
// c = (N - 1) / 2: sum h[n] cos(2 pi f (c - n)) (symmetric) or sum h[n] sin(2 pi f (c - n))
// (antisymmetric), in long double.
long double zero_phase_amplitude(const std::vector<double>& taps, bool antisymmetric, long double f);

// A design of the given parameters; bands as {lower, upper, value, weight}.
using BandValues = fir::Band;
// fir::make_params, which fails the test when the record has no room for the bands.
fir::DesignParams make_params(int nfilt, int jtype, const std::vector<BandValues>& bands, int lgrid = 16);

// The independent check: the zero-phase amplitude A(f) is computed directly from `taps` (a
// plain cosine or sine sum), the desired D(f) and weight W(f) from the Design parameters
// (differentiator: D = slope f, W = weight / f for slopes >= 0.0001), on a dense grid of the
// bands laid by the checker itself. It holds when the weighted error W (A - D) reaches
// +-dev with alternating signs at nfcns + 1 grid points (within rel_tol of dev) and exceeds
// dev nowhere by more than rel_tol * dev. The failure message shows the measured figures.
// Grid: each band from its lower edge in steps of 0.5 / (lgrid nfcns), the last step moved
// onto the upper edge; frequencies where the case's symmetry factor vanishes are left out
// (below one step for antisymmetric responses, above 0.5 minus one step in cases 2 and 3).
// Tolerance: converged designs meet it with a wide margin (the four menu examples to about
// 2e-12 relative, the 127- and 128-tap designs to about 1e-8), while a pass limit or a rounding
// failure leaves errors off by percents or more.
// The largest |W (A - D)| on that grid.
double max_weighted_error(const fir::DesignParams& p, const std::vector<double>& taps);
double max_weighted_error(const fir::Requirements& req, const std::vector<double>& taps);  // any band count

constexpr double kEquirippleTolerance = 1e-6;
::testing::AssertionResult IsEquiripple(const fir::DesignParams& p, const std::vector<double>& taps, double dev,
                                        double rel_tol = kEquirippleTolerance);

}  // namespace firtest
