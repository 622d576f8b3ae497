// The working store of one design: the dense grid, the weighted problem on it, the extremal
// set and the interpolation, and the results. A design reads and writes nothing else, so two
// designs on two workspaces may run at the same time.
//
//   grid[1..ngrid]   dense frequency grid, cycles per sample, band after band
//   des[1..ngrid]    desired function on the grid, divided by the symmetry factor
//   wt[1..ngrid]     weight function on the grid, multiplied by the symmetry factor
//   nfcns            number of cosine basis functions; the extremal set has nfcns + 1 points
//   iext[1..nfcns+1] grid indices of the extremal set, ascending; iext[nfcns+2] = ngrid + 1
//   x[j]             cos(2 pi grid[iext[j]]), the interpolation abscissae; x[nfcns+2] = -2 sentinel
//   y[j]             values of the trial approximation at the extremal points
//   ad[j]            barycentric weights of the abscissae x (scaled by 2^-(n-1))
//   alpha[1..nfcns]  cosine-series coefficients of the final approximation
//   dev              deviation: the weighted error magnitude at the extremal points, >= 0
//   h[1..nfcns]      the first half of the impulse response (h[nfcns+1] = 0 in case 3)
//   taps[0..N-1]     the whole impulse response
//   extremal[0..nfcns] grid[iext[j]], the final extremal frequencies
//   ca, cp, cq       scratch rows of the coefficient recovery
//   xgrid[1..ngrid]  cos(2 pi grid[l]), made once by the exchange for its searches
//   search_error[l]  the weighted error at grid point l in the exchange pass numbered
//                    search_stamp[l]; the search looks at many points twice in one pass and
//                    takes the stored value when the stamp is the current search_pass
//
// Arrays of the design are used from index 1; element 0 is never written. Capacities are fixed
// when the workspace is made and never grow: a design allocates nothing.
#pragma once

#include <vector>

#include "engine/requirements.h"

namespace fir {

class Workspace {
 public:
  // The console program's capacities: up to 128 taps and 1056 grid points.
  Workspace();
  // Room for exactly this design, however long its grid.
  explicit Workspace(const Requirements& req);
  // Room for nfcns up to coef_slots - 3, grid points up to grid_slots - 1, taps up to max_taps.
  Workspace(int coef_slots, int grid_slots, int max_taps);

  int coef_slots() const { return static_cast<int>(x.size()); }
  int grid_slots() const { return static_cast<int>(grid.size()); }
  int max_taps() const { return static_cast<int>(taps.size()); }

  // Back to zeros everywhere, as a freshly made workspace.
  void clear();

  std::vector<double> ad, x, y, alpha, h, extremal, ca, cp, cq;  // coef_slots each
  std::vector<double> grid, wt, des;                             // grid_slots each
  std::vector<double> xgrid, search_error;                       // grid_slots each
  std::vector<long long> search_stamp;                           // grid_slots
  std::vector<double> taps;                                      // max_taps
  std::vector<int> iext;                                         // coef_slots
  long long search_pass = 0;                                     // never repeats on one workspace until clear()
  double dev = 0.0;
  int ngrid = 0;
  int nfcns = 0;
};

}  // namespace fir
