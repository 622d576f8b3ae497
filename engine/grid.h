// Grid construction: from the requirements to the discrete weighted approximation problem in the
// workspace, with the initial extremal set.
#pragma once

#include "engine/linear_phase.h"
#include "engine/requirements.h"
#include "engine/result.h"
#include "engine/workspace.h"

namespace fir {

// Fills nfcns, grid, des, wt, ngrid and iext[1..nfcns+1] of the workspace. Returns kDesigned
// when the problem is ready for remez, else the refusal (checked in this order: grid capacity,
// differentiator weight at f = 0, too few points).
Outcome build_grid(const Requirements& req, Workspace& w);

}  // namespace fir
