// Coefficient recovery: the final approximation as a cosine series, alpha[1..nfcns].
#pragma once

#include "engine/workspace.h"

namespace fir {

// The tail of remez: samples the approximation left by the exchange and transforms the
// samples into alpha. lowest_edge and highest_edge are the outer band edges: a band range
// short of [0, 0.5] is sampled through a mapping onto it.
void recover_coefficients(Workspace& w, double lowest_edge, double highest_edge);

}  // namespace fir
