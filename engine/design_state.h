// The Design state: the engine's single working store, static and zero at program start.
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
//
// Every array is used from index 1; element 0 is never written.
#pragma once

#include "engine/constants.h"

namespace fir {

struct DesignState {
  double ad[kCoefSlots];
  double grid[kGridSlots];
  double x[kCoefSlots];
  double y[kCoefSlots];
  double alpha[kCoefSlots];
  double wt[kGridSlots];
  double des[kGridSlots];
  double dev;
  int ngrid;
  int iext[kCoefSlots];
  int nfcns;
};

extern DesignState ds;

// Returns the Design state to the zeros it holds at program start (for repeated designs in
// one process: benchmarks and tests; the program itself designs once).
void reset_design_state();

}  // namespace fir
