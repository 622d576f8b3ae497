// The classic exchange, the console program's: its whole design in a workspace of fixed capacity.
#pragma once

#include "engine/requirements.h"
#include "engine/result.h"
#include "engine/workspace.h"

namespace fir {

// req is valid (see valid() in design.h). Refuses what does not fit the workspace.
Result design_classic(const Requirements& req, Workspace& ws, Progress* progress = nullptr);

}  // namespace fir
