// The console program's words for a design the engine refused.
#pragma once

#include <string>

#include "engine/constants.h"
#include "engine/design.h"

namespace fir {

// Grid points of the console's workspace (Workspace()): the bound its refusal names.
constexpr int kMaxGridPoints = kGridSlots - 1;

// The text the console prints before it exits, "Error: # grid points > 1056" and the like;
// grid_capacity is the Result's, the console's own by default. Empty for kDesigned.
std::string refusal_text(Outcome outcome, int grid_capacity = kMaxGridPoints);

}  // namespace fir
