// Each band of a written design in an engineer's units: a passband's ripple in dB peak to peak
// (about a desired curve: relative to it with a ripple target, else where the curve is smallest),
// a stopband's attenuation in dB below the largest desired amplitude (cli/units.h), from the
// largest error of the filter written: the integers' with --quantize.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "firopt/candidate.h"
#include "firopt/request.h"

namespace firopt {

// The largest error of each band of the filter written, in the band's units: with targets the
// judged errors (the quantized filter's with --quantize); without, the deviation dev / weight, or
// with --quantize the integers' errors judged here.
// `deviations` are band_deviations(request, design), measured once for both.
std::vector<double> written_errors(const Request& request, const Candidate& design,
                                   const std::vector<double>& deviations);
// The largest error of each band of the design (unquantized): dev / weight, or for a band with
// a curve the error measured.
std::vector<double> band_deviations(const Request& request, const Candidate& design);

struct BandDb {
  const char* key = nullptr;  // "ripple_db", "attenuation_db", or nullptr for a differentiator's slope
  std::optional<double> db;   // empty when unbounded (no error, or ripple beyond the band's value)
};
BandDb band_db(const Request& request, std::size_t band, double error);

// ", ripple 0.0892 dB" or ", attenuation 80.99 dB" for a comment line; "" for a slope.
std::string band_db_text(const Request& request, std::size_t band, double error);

// "41 samples" or "41.5 samples (0.000432292 s)" with a sampling rate: (N - 1) / 2.
std::string group_delay_text(const Request& request);

}  // namespace firopt
