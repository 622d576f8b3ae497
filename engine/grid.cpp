// Dense grid and approximation problem.
//
// The amplitude of a linear-phase filter is Q(f) P(f), with P a cosine series of nfcns terms
// and Q the symmetry factor of the case: 1 (case 1), cos(pi f) (case 2), sin(2 pi f) (case 3),
// sin(pi f) (case 4). Minimising max W |Q P - D| is the same as minimising max (W Q) |P - D/Q|,
// so des is divided and wt multiplied by Q at every grid point.
//
// The grid is laid band by band, each point the previous one plus delf, one rounded addition at
// a time; the last point that does not pass the upper edge is moved onto it.
#include "engine/grid.h"

#include <cmath>

#include "engine/constants.h"

namespace fir {

Outcome build_grid(const Requirements& req, Workspace& w) {
  const FilterCase fc = filter_case(req.taps, req.type);
  w.nfcns = cosine_terms(req.taps, req.type);
  const double delf = grid_step(req.grid_density, w.nfcns);
  const std::vector<Band>& bands = req.bands;
  const int nbands = static_cast<int>(bands.size());

  // First point; raised to delf where the symmetry factor vanishes at f = 0.
  w.grid[1] = bands[0].lower;
  if (fc.neg != 0 && bands[0].lower < delf) w.grid[1] = delf;

  // Band fill. grid[j] may be written up to index grid_slots - 1 (fill count + 1 < slots);
  // the fill stops as soon as it would need more, so far-off edges cost nothing.
  const int slots = w.grid_slots();
  bool at_zero = false;
  int j = 1;
  int lband = 1;
  for (;;) {
    const Band& band = bands[lband - 1];
    const double fup = band.upper;
    double temp;
    do {
      temp = w.grid[j];
      band_target(req.type, band, temp, w.des[j], w.wt[j], at_zero);
      j = j + 1;
      if (j >= slots) return Outcome::kGridOverCapacity;
      w.grid[j] = temp + delf;
    } while (w.grid[j] <= fup);
    w.grid[j - 1] = fup;
    band_target(req.type, band, fup, w.des[j - 1], w.wt[j - 1], at_zero);
    lband = lband + 1;
    if (lband > nbands) break;
    w.grid[j] = bands[lband - 1].lower;
  }
  w.ngrid = j - 1;
  if (at_zero) return Outcome::kDifferentiatorAtZero;

  // Last-point rule: cases 2 and 3 have Q(0.5) = 0, so a point at the top edge is dropped.
  if (zero_at_nyquist(fc) && w.grid[w.ngrid] > 0.5 - delf) w.ngrid = w.ngrid - 1;
  if (w.ngrid <= w.nfcns) return Outcome::kTooFewGridPoints;

  // Symmetry factor folded into des and wt.
  if (!(fc.neg == 0 && fc.nodd == 1)) {
    for (j = 1; j <= w.ngrid; ++j) {
      double change = symmetry_factor(fc, w.grid[j]);
      if (change == 0.0) change = kZeroGuard;
      w.des[j] = w.des[j] / change;
      w.wt[j] = w.wt[j] * change;
    }
  }

  // Initial extremal set: nfcns points a whole number of grid steps apart from index 1,
  // then the last grid point.
  const double temp = static_cast<double>((w.ngrid - 1) / w.nfcns);
  for (j = 1; j <= w.nfcns; ++j) {
    w.iext[j] = static_cast<int>(static_cast<double>(j - 1) * temp + 1.0);
  }
  w.iext[w.nfcns + 1] = w.ngrid;
  return Outcome::kDesigned;
}

}  // namespace fir
