// The output formats of a design: the whole text, made before anything is written, so that a
// file receives all of it or nothing.
//
//   text  the N coefficients, one per line, %.17g (with --quantize the integers k, h = k 2^-B)
//   csv   "index,coefficient", then one row per coefficient, %.17g ("index,quantized" and the
//         integers with --quantize)
//   json  the design, its bands with their deviations, the outcome of the exchange, the warnings,
//         the extremal frequencies and the coefficients; with --quantize the fractional bits and
//         the integers; with targets, the targets, the errors achieved and the margins; with
//         --taps auto, the estimate and every length designed. Numbers in their shortest exact form
//   c     a comment with the design, then static const double NAME[N] = { ... }; with %.17g
//         (with --quantize: #define NAME_FRAC_BITS B and int16_t or int32_t integers)
// Edges and frequencies are in the units the bands were given in (Hz with --fs).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "firopt/candidate.h"
#include "firopt/request.h"
#include "firopt/search.h"

namespace firopt {

struct Written {
  const Request& request;  // req.taps: the length written
  const Candidate& design;
  std::vector<std::string> warnings;
  const Search* search = nullptr;  // with --taps auto
};

std::string format_design(const Written& w);

// The report of a design with targets, one line per band (without the program's name):
// "band 1 (0 to 4800 Hz): ripple 0.1 dB, target 0.0057564, achieved 0.00497, margin 1.27 dB".
std::vector<std::string> target_report(const Request& request, const Candidate& design);

// 20 log10(a / b); empty where it has no value (a or b is 0).
std::optional<double> ratio_db(double a, double b);

}  // namespace firopt
