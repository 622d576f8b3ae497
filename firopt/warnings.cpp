/*
 * Builds the text of warnings about a design. band_warnings works from the request alone,
 * result_warnings from a finished Candidate, and stop_name gives a short name for how the exchange
 * stopped. Frequencies are printed in Hz when a sample rate was given, and otherwise in cycles per
 * sample.
 */
#include "firopt/warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/constants.h"
#include "engine/linear_phase.h"
#include "firopt/decimal.h"

namespace firopt {

namespace {

// A frequency in cycles per sample, in the units the bands were given in.
std::string frequency(const Request& request, double f) {
  return request.fs ? shortest(f * *request.fs) + " Hz" : shortest(f);
}

}  // namespace

std::vector<std::string> band_warnings(const Request& request) {
  const fir::Requirements& req = request.req;
  const fir::FilterCase fc = fir::filter_case(req.taps, req.type);
  // The description is printed only by check, which fires only at a forced zero. An odd-length
  // symmetric filter has none, so the fc.neg == 0 case is the even length.
  const char* const filter = fc.neg == 0    ? "an even-length symmetric (bandpass) filter"
                             : fc.nodd == 1 ? "an odd-length antisymmetric filter"
                                            : "an antisymmetric filter";
  std::vector<std::string> warnings;
  for (size_t i = 0; i < req.bands.size(); ++i) {
    const fir::Band& band = req.bands[i];
    const fir::Band& given = request.given[i];
    // Bands are numbered from 1 in the message, and their edges come from the given list, while
    // the desired value is the engine's.
    const auto check = [&](bool forced_zero, double f) {
      if (!forced_zero || f < band.lower || f > band.upper) return;
      double des = 0.0, wt = 0.0;
      bool at_zero = false;
      fir::band_target(req.type, band, f, des, wt, at_zero);
      if (des == 0.0) return;
      warnings.push_back("band " + std::to_string(i + 1) + " (" + shortest(given.lower) + " to " +
                         shortest(given.upper) + ") asks for " + shortest(des) + " at " + frequency(request, f) +
                         ", where " + filter + " of " + std::to_string(req.taps) + " taps is always zero");
    };
    check(fir::zero_at_dc(fc), 0.0);
    check(fir::zero_at_nyquist(fc), 0.5);

    // Only exact equality of one band's upper edge and the next band's lower edge counts as
    // touching. Each band's own desired value is taken at that shared edge, so two bands with the
    // same value there pass silently.
    if (i > 0 && req.bands[i - 1].upper == band.lower) {
      const double f = band.lower;
      double below = 0.0, above = 0.0, wt = 0.0;
      bool at_zero = false;
      fir::band_target(req.type, req.bands[i - 1], f, below, wt, at_zero);
      fir::band_target(req.type, band, f, above, wt, at_zero);
      if (below != above) {
        warnings.push_back("bands " + std::to_string(i) + " and " + std::to_string(i + 1) + " touch at " +
                           frequency(request, f) + " asking for " + shortest(below) + " and " + shortest(above) +
                           " there: no filter gives both, and the design may be "
                           "meaningless; leave a gap between them");
      }
    }
  }
  return warnings;
}

std::vector<std::string> result_warnings(const Candidate& result) {
  std::vector<std::string> warnings;
  // 400 characters hold each message; snprintf would cut a longer one rather than overrun the
  // buffer.
  char text[400];
  // A converged exchange adds nothing. Each other stop adds one message, and the floor's message
  // quotes the length, the deviation and the rounding figure of the result.
  switch (result.stop) {
    case fir::Stop::kConverged: break;
    case fir::Stop::kDeviationFell:
      std::snprintf(text, sizeof text,
                    "the exchange did not converge: the deviation fell after %d passes (machine "
                    "rounding); the coefficients may be right: check the frequency response",
                    result.passes);
      warnings.emplace_back(text);
      break;
    case fir::Stop::kPassLimit:
      std::snprintf(text, sizeof text,
                    "the exchange did not converge in %d passes: the deviation may be larger than "
                    "reported; check the frequency response",
                    fir::kMaxPasses);
      warnings.emplace_back(text);
      break;
    case fir::Stop::kFloor:
      std::snprintf(text, sizeof text,
                    "the optimum of %d taps lies below what double precision resolves: the deviation "
                    "%.2e is this filter's own largest weighted error, the floor of the arithmetic "
                    "(rounding its coefficients alone moves it by up to %.1e); fewer taps reach about "
                    "the same: try fewer, or --taps auto with targets",
                    static_cast<int>(result.taps.size()), result.dev, result.rounding);
      warnings.emplace_back(text);
      break;
  }
  // The zero-filter check compares the floating-point taps with the quantized integers, and only
  // when the quantized filter fits.
  double largest = 0.0;
  for (const double h : result.taps) largest = std::max(largest, std::fabs(h));
  // A filter that is not zero, quantized to zero.
  if (result.quantized && result.quantized->fits && largest > 0.0 &&
      std::all_of(result.quantized->k.begin(), result.quantized->k.end(), [](std::int64_t k) { return k == 0; })) {
    int bits = 1;  // the fewest fractional bits that keep the largest coefficient (k = round(h 2^B))
    while (bits < 64 && std::ldexp(largest, bits) < 0.5) ++bits;
    std::snprintf(text, sizeof text,
                  "every coefficient rounds to 0 with --quantize: the filter written is all zeros (the largest "
                  "coefficient, %.6g, needs %s%d fractional bits)",
                  largest, bits > 31 ? "more than " : "at least ", bits > 31 ? 31 : bits);
    warnings.emplace_back(text);
  }
  if (result.inaccurate) {
    std::snprintf(text, sizeof text,
                  "inaccurate coefficients: their weighted error reaches %.6e, above the exchange's "
                  "level %.6e (the deviation reported is the filter's own)",
                  result.accuracy_error, result.level);
    warnings.emplace_back(text);
  }
  return warnings;
}

const char* stop_name(fir::Stop stop) {
  switch (stop) {
    case fir::Stop::kConverged: return "converged";
    case fir::Stop::kDeviationFell: return "deviation fell";
    case fir::Stop::kPassLimit: return "pass limit";
    case fir::Stop::kFloor: return "floor";
  }
  // A value outside the four stops named above gives an empty name.
  return "";
}

}  // namespace firopt
