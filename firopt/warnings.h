// Warnings of a finished design: it is still written, with status 3.
#pragma once

#include <string>
#include <vector>

#include "engine/design.h"
#include "firopt/candidate.h"
#include "firopt/request.h"

namespace firopt {

// What the bands ask that no filter can give, in the engine's own desired values (a
// differentiator's slope times 0 is zero):
// - a nonzero value at a frequency where the symmetry makes every filter of this length and
//   type zero (0.5 for an even-length symmetric filter, 0 for an antisymmetric one, both for an
//   odd-length antisymmetric one);
// - two different values where two bands touch: the grid then holds that frequency twice, and
//   an exchange that takes both points into its extremal set interpolates through a vertical
//   step, which gives a meaningless deviation and coefficients.
std::vector<std::string> band_warnings(const Request& request);

// The exchange stopped short of convergence; the coefficients miss the deviation; with
// --quantize, every coefficient rounds to 0.
std::vector<std::string> result_warnings(const Candidate& result);

// "converged", "deviation fell" or "pass limit".
const char* stop_name(fir::Stop stop);

}  // namespace firopt
