// What firopt says of a finished design beside the design itself: whether it can be written,
// its warnings, and for --taps auto the length found or why none was. The program prints these
// lines; the Python module raises or returns them.
#pragma once

#include <string>
#include <vector>

#include "firopt/candidate.h"
#include "firopt/request.h"
#include "firopt/search.h"

namespace firopt {

// Why the design cannot be written ("the design was refused: ...", or a quantized coefficient
// beyond 32 bits); empty when it can.
std::string unwritable(const Candidate& design);

// What the bands ask that no filter gives (band_warnings), then how the exchange ended
// (result_warnings).
std::vector<std::string> design_warnings(const Request& request, const Candidate& design);

// "84 taps meet the targets; estimated 83; shortest of odd length 85", with `request` at the
// length chosen and `design` the design of that length.
std::string search_summary(const Request& request, const Candidate& design, const Search& search);

// Why --taps auto has no length to write (search.chosen() is empty): a coefficient beyond 32
// bits, or no length meeting the targets, with the errors of the closest design.
std::string search_failure(const Request& request, const Search& search);

}  // namespace firopt
