// The analysis as one JSON object, for scripts (written with nlohmann::json).
//
//   verdict       the file's filter: "optimal", "exact", "not-equiripple", "undecided",
//                 "conflicting-bands", "not-minimax"; null without a report (nothing to judge)
//   impulse_file, report_file, and for a design from firopt design_file and fs (its sampling
//                 rate, null without one); impulse_file is then null
//   file, report  the judgement of each filter: verdict, the alternation figures; for a design,
//                 "file" is the design's filter and "report" null
//   taps, symmetry_case, antisymmetric, filter_type, gain_at_0, gain_at_half
//   grid          {"density", "points"} of the design grid, null without a report
//   bands[]       lower, upper, desired (the slope for a differentiator), weight, deviation (as
//                 the report prints it; null for a weight of 0, printed inf), and "file" and
//                 "report" objects with max_error (largest |A - D|) and max_weighted_error over
//                 the evaluation points, and max_weighted_error_on_grid
#pragma once

#include <string>

#include "firresp/band_check.h"
#include "firresp/design_report.h"

namespace firresp {

struct JsonInput {
  std::string impulse_file, report_file;  // each empty without that file
  int taps = 0;
  int symmetry_case = 0;
  const DesignReport* report = nullptr;
  const Judgement* file = nullptr;     // the filter judged; used with bands only
  const Judgement* printed = nullptr;  // the report's filter; null without a report
  long long grid_density = 0;
  size_t grid_points = 0;
  int points = 0;
  double gain_at_0 = 0.0, gain_at_half = 0.0;
  std::string design_file;  // a design from firopt; empty otherwise
  double fs = 0.0;          // its sampling rate, 0 without one
};

// One line of JSON and a line end. Names that are not UTF-8 are written with \xNN escapes.
std::string json_report(const JsonInput& in);

}  // namespace firresp
