/*
 * Defines the one shared Design state and its reset to program-start zeros.
 */
#include "engine/design_state.h"

namespace fir {

DesignState ds;

void reset_design_state() { ds = DesignState{}; }

}  // namespace fir
