// Unfolding: the cosine series alpha into the first half of the impulse response.
#pragma once

#include "engine/linear_phase.h"
#include "engine/workspace.h"

namespace fir {

// Writes h[1..nfcns] (and h[nz] = 0.0 in case 3) from w.alpha. Coefficient nfilt + 1 - j of the
// whole response is h[j] for symmetric and -h[j] for antisymmetric filters.
void unfold(const Workspace& w, const FilterCase& fc, double h[]);

// The same from any series alpha[1..nfcns] (alpha[nfcns + 1] and alpha[nfcns + 2] read as well,
// zero, when nfcns <= 3).
// T: double, or long double for a series recovered in long double.
template <typename T>
void unfold(int nfcns, const T alpha[], const FilterCase& fc, T h[]);

}  // namespace fir
