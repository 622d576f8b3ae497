// The rules of linear phase, in one place.
//
// A linear-phase response of length N has the amplitude A(f) = Q(f) P(f), with P a cosine
// series of nfcns terms and Q the symmetry factor of its case:
//   case 1: symmetric, N odd        Q = 1            nfcns = (N + 1) / 2
//   case 2: symmetric, N even       Q = cos(pi f)    nfcns = N / 2       Q(0.5) = 0
//   case 3: antisymmetric, N odd    Q = sin(2 pi f)  nfcns = (N - 1) / 2 Q(0) = Q(0.5) = 0
//   case 4: antisymmetric, N even   Q = sin(pi f)    nfcns = N / 2       Q(0) = 0
// Only a bandpass design is symmetric. The dense grid has the step 0.5 / (density nfcns).
// A differentiator band with a real slope (0.0001 or more) weighs its error by 1/f: the error
// is relative to the desired value slope f.
#pragma once

#include "engine/requirements.h"

namespace fir {

struct FilterCase {
  int neg = 0;   // 1 for an antisymmetric impulse response
  int nodd = 0;  // N mod 2
  int nm1 = 0;   // nfcns - 1
  int nz = 0;    // nfcns + 1, the size of the extremal set
};

FilterCase filter_case(int taps, FilterType type);
int cosine_terms(int taps, FilterType type);  // nfcns

// The dense grid's step for a density and a number of cosine terms; the product is formed wide
// so that no density can overflow it.
double grid_step(int grid_density, int nfcns);

// Where the symmetry factor vanishes, so that the amplitude is zero whatever the coefficients.
bool zero_at_dc(const FilterCase& fc);       // cases 3 and 4
bool zero_at_nyquist(const FilterCase& fc);  // cases 2 and 3

// Q(f), for the checks outside the engine (the engine folds it into the grid itself).
double symmetry_factor(const FilterCase& fc, double f);

// A differentiator band with a real slope: its error is weighted by 1/f.
bool weighted_by_inverse_f(FilterType type, const Band& band);

// The band's weight at f: its curve's value, or the constant weight.
double band_weight(const Band& band, double f);

// Desired value and weight of a band at frequency f. For a differentiator band with a real
// slope the weight is weight / f; at f = 0 it does not exist: `at_zero` is then set and the
// weight left undivided.
void band_target(FilterType type, const Band& band, double f, double& des, double& wt, bool& at_zero);

// The whole response of length `taps` from the half response h[1..nfcns] of the case:
// coefficient N + 1 - j is h[j] (symmetric) or -h[j] (antisymmetric); the centre of an odd
// antisymmetric response is zero. Writes taps[0..N-1].
void mirror(const FilterCase& fc, const double h[], int taps, double out[]);

}  // namespace fir
