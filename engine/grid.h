// Grid construction: from the validated Design parameters to the discrete weighted
// approximation problem in the Design state, with the initial extremal set.
#pragma once

#include "engine/design_params.h"

namespace fir {

// The symmetry case of the impulse response and the counts derived from it.
//   case 1: neg 0, nodd 1 (symmetric, odd length)      case 2: neg 0, nodd 0 (symmetric, even)
//   case 3: neg 1, nodd 1 (antisymmetric, odd length)  case 4: neg 1, nodd 0 (antisymmetric, even)
struct FilterCase {
  int neg = 0;   // 1 for an antisymmetric impulse response
  int nodd = 0;  // nfilt mod 2
  int nm1 = 0;   // nfcns - 1
  int nz = 0;    // nfcns + 1, the size of the extremal set
};

// Texts of the designs the grid construction refuses.
extern const char* const kGridOverCapacity;
extern const char* const kDifferentiatorAtZero;
extern const char* const kTooFewGridPoints;

// Fills nfcns, grid, des, wt, ngrid and iext[1..nfcns+1] of the Design state and the case.
// Returns nullptr when the problem is ready for remez, else the text of the refusal
// (checked in this order: grid capacity, differentiator weight at f = 0, too few points).
const char* build_grid(const DesignParams& p, FilterCase& fc);

}  // namespace fir
