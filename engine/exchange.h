// The Remez exchange: from the initial extremal set to the equiripple approximation.
#pragma once

#include "engine/result.h"
#include "engine/workspace.h"

namespace fir {

// Runs the exchange on the workspace, telling `progress` (if any) of every pass, then recovers
// the cosine-series coefficients alpha. lowest_edge and highest_edge are the outer band edges
// (read only by the coefficient recovery). Returns how the exchange ended; `passes` is the
// number of passes it made.
Stop remez(Workspace& w, double lowest_edge, double highest_edge, Progress* progress, int& passes);

}  // namespace fir
