// The output formats of a design: the whole text, made before anything is written, so that a
// file receives all of it or nothing.
//
//   text  the N coefficients, one per line, %.17g
//   csv   "index,coefficient", then one row per coefficient, %.17g
//   json  the design, its bands with their deviations, the outcome of the exchange, the warnings,
//         the extremal frequencies and the coefficients; numbers in their shortest exact form
//   c     a comment with the design, then static const double NAME[N] = { ... }; with %.17g
// Edges and frequencies are in the units the bands were given in (Hz with --fs).
#pragma once

#include <string>
#include <vector>

#include "engine/design.h"
#include "firopt/request.h"

namespace firopt {

std::string format_design(const Request& request, const fir::Result& result,
                          const std::vector<std::string>& warnings);

}  // namespace firopt
