// A design as firopt writes it with --format json: one object holding "taps", "type",
// "grid_density", "fs" (null, or the sampling rate the band edges are given in), "bands" (each
// with "lower", "upper", "value", "weight"), "deviation", "passes", "stop",
// "extremal_frequencies" and the full-precision "coefficients".
//
// The coefficients are the doubles firopt computed (its numbers read back exactly), so the
// filter judged is the design itself and the only rounding allowed for is half a unit in the
// last place of each double. With "fs" every edge and extremal frequency is divided by it, the
// one division firopt made, so that the grid laid again here is the design's own.
//
// Read defensively: anything that is not such a design (not JSON, nested deeper than one, a key
// missing or of the wrong type, a number that is not finite, an edge outside 0..0.5 after the
// division, more than firresp's limits) throws InputError naming the file and the problem.
#pragma once

#include <string>

#include "firresp/coeff_file.h"
#include "firresp/design_report.h"

namespace firresp {

// The densest grid firopt lays: its grid density runs from 1 to 1024.
constexpr int kMaxDesignDensity = 1024;
// Limits on the grid of a design read from JSON: firopt's longest filter (128 taps, 64 cosine
// terms) at its densest grid has 65536 steps from 0 to 0.5, plus a point for each band end;
// grid points times coefficients bounds the work of the judgement.
constexpr int kMaxDesignGridPoints = 66000;
constexpr long long kMaxDesignWork = 66000LL * 128;

struct JsonDesign {
  DesignReport design;     // bands in cycles per sample, taps at full precision (half an ulp each)
  CoeffFile coefficients;  // the same taps, as the filter judged
  double fs = 0.0;         // the sampling rate; 0 when the edges are in cycles per sample
  double deviation = 0.0;  // the weighted deviation of the design, dev
  std::string stop;        // "converged", "deviation fell" or "pass limit"
};

JsonDesign parse_design_json(const std::string& text, const std::string& name);
JsonDesign read_design_json(const std::string& path);

}  // namespace firresp
