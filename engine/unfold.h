// Unfolding: the cosine series alpha into the first half of the impulse response.
#pragma once

#include "engine/grid.h"

namespace fir {

constexpr int kHalfSlots = 67;  // h[1..nfcns], and h[nz] = 0 in case 3

// Writes h[1..nfcns] (and h[nz] = 0.0 in case 3). Coefficient nfilt + 1 - j of the whole
// response is h[j] for symmetric and -h[j] for antisymmetric filters.
void unfold(const FilterCase& fc, double h[]);

}  // namespace fir
