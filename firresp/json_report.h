// The analysis as one JSON object, for scripts (written with nlohmann::json).
//
//   verdict       the file's filter: "optimal", "exact", "not-equiripple", "undecided",
//                 "conflicting-bands", "not-minimax"; null without a report (nothing to judge)
//   impulse_file, report_file, and for a design from firopt design_file (impulse_file is then
//                 null); fs, the sampling rate (null without one): with it every frequency here
//                 is in Hz (band edges, max_weighted_error_at), and "frequency_unit" says which
//   frac_bits     B when the judged filter is the integers k 2^-B (null otherwise)
//   group_delay_samples, group_delay_s (null without fs): (N - 1) / 2 samples
//   file, report  the judgement of each filter: verdict, the alternation figures; for a design,
//                 "file" is the design's filter and "report" null
//   taps, symmetry_case, antisymmetric, filter_type, gain_at_0, gain_at_half
//   grid          {"density", "points"} of the design grid, null without a report
//   bands[]       lower, upper, desired (the slope for a differentiator), weight, deviation (as
//                 the report prints it; null for a weight of 0, printed inf); a shaped band's
//                 desired and weight as the expressions firopt wrote (weight null when drawn from
//                 a ripple target relative to the curve: then "relative": true, its deviation
//                 relative and its figures' "max_relative_error", |A - D| / |D|); "file" and
//                 "report" objects with max_error (largest |A - D|) and max_weighted_error over
//                 the evaluation points, and max_weighted_error_on_grid, and "ripple_db" (a
//                 passband's, peak to peak) or "attenuation_db" (a stopband's, below the largest
//                 passband value); "file" is always the judged filter, for a quantized design
//                 the integers', and "unquantized" the design's doubles (null otherwise); with
//                 targets, "target" (the largest error allowed), "target_db" (as ripple or
//                 attenuation), "achieved", "margin_db" and "meets", judged on "file"
//   kind          the filter named from its bands: "lowpass", "highpass", "bandpass", ...
#pragma once

#include <string>
#include <vector>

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
  std::string design_file;                 // a design from firopt; empty otherwise
  double fs = 0.0;                         // the sampling rate, 0 without one
  const Judgement* unquantized = nullptr;  // a quantized design's doubles
  int frac_bits = 0;                       // the judged filter is k 2^-B; 0 otherwise
  std::vector<double> targets;             // per band, or empty
  bool from_list = false;                  // a coefficient list judged against bands given to firresp
};

// One line of JSON and a line end. Names that are not UTF-8 are written with \xNN escapes.
std::string json_report(const JsonInput& in);

}  // namespace firresp
