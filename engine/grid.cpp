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
#include "engine/design_state.h"

namespace fir {

const char* const kGridOverCapacity = "Error: # grid points > 1056";
const char* const kDifferentiatorAtZero = "Error: differentiator band at zero frequency";
const char* const kTooFewGridPoints = "Error: too few grid points";

namespace {

// Desired value and weight of the point at frequency f in band b. A differentiator band with
// a real slope weighs its error by 1/f (relative error); at f = 0 that weight does not exist,
// which is reported through at_zero instead of dividing.
void set_point(const DesignParams& p, int j, double f, int b, bool& at_zero) {
  if (p.jtype == 2) {
    ds.des[j] = p.fx[b] * f;
    ds.wt[j] = p.wtx[b];
    if (p.fx[b] >= kMinSlope) {
      if (f == 0.0) {
        at_zero = true;
      } else {
        ds.wt[j] = p.wtx[b] / f;
      }
    }
  } else {
    ds.des[j] = p.fx[b];
    ds.wt[j] = p.wtx[b];
  }
}

}  // namespace

const char* build_grid(const DesignParams& p, FilterCase& fc) {
  // Filter-case flags: only a bandpass design is symmetric.
  fc.neg = 1;
  if (p.jtype == 1) fc.neg = 0;
  fc.nodd = p.nfilt % 2;
  ds.nfcns = p.nfilt / 2;
  if (fc.nodd == 1 && fc.neg == 0) ds.nfcns = ds.nfcns + 1;

  // Grid spacing; the product is formed wide so no density can overflow it.
  const long long cells = static_cast<long long>(p.lgrid) * ds.nfcns;
  const double delf = 0.5 / static_cast<double>(cells);

  // First point; raised to delf where the symmetry factor vanishes at f = 0.
  ds.grid[1] = p.edge[1];
  if (fc.neg != 0 && p.edge[1] < delf) ds.grid[1] = delf;

  // Band fill. grid[j] may be written up to index kGridSlots - 1 (fill count + 1 <= 1056);
  // the fill stops as soon as it would need more, so far-off edges cost nothing.
  bool at_zero = false;
  int j = 1;
  int l = 1;
  int lband = 1;
  for (;;) {
    const double fup = p.edge[l + 1];
    double temp;
    do {
      temp = ds.grid[j];
      set_point(p, j, temp, lband, at_zero);
      j = j + 1;
      if (j >= kGridSlots) return kGridOverCapacity;
      ds.grid[j] = temp + delf;
    } while (ds.grid[j] <= fup);
    ds.grid[j - 1] = fup;
    set_point(p, j - 1, fup, lband, at_zero);
    lband = lband + 1;
    l = l + 2;
    if (lband > p.nbands) break;
    ds.grid[j] = p.edge[l];
  }
  ds.ngrid = j - 1;
  if (at_zero) return kDifferentiatorAtZero;

  // Last-point rule: cases 2 and 3 have Q(0.5) = 0, so a point at the top edge is dropped.
  if (fc.neg == fc.nodd && ds.grid[ds.ngrid] > 0.5 - delf) ds.ngrid = ds.ngrid - 1;
  if (ds.ngrid <= ds.nfcns) return kTooFewGridPoints;

  // Symmetry factor folded into des and wt.
  if (!(fc.neg == 0 && fc.nodd == 1)) {
    for (j = 1; j <= ds.ngrid; ++j) {
      double change;
      if (fc.neg == 0) {
        change = std::cos(kPi * ds.grid[j]);
      } else if (fc.nodd == 1) {
        change = std::sin(kTwoPi * ds.grid[j]);
      } else {
        change = std::sin(kPi * ds.grid[j]);
      }
      if (change == 0.0) change = kZeroGuard;
      ds.des[j] = ds.des[j] / change;
      ds.wt[j] = ds.wt[j] * change;
    }
  }

  // Initial extremal set: nfcns points a whole number of grid steps apart from index 1,
  // then the last grid point.
  const double temp = static_cast<double>((ds.ngrid - 1) / ds.nfcns);
  for (j = 1; j <= ds.nfcns; ++j) {
    ds.iext[j] = static_cast<int>(static_cast<double>(j - 1) * temp + 1.0);
  }
  ds.iext[ds.nfcns + 1] = ds.ngrid;

  fc.nm1 = ds.nfcns - 1;
  fc.nz = ds.nfcns + 1;
  return nullptr;
}

}  // namespace fir
