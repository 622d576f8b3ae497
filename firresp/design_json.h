// A design as firopt writes it with --format json: one object holding "taps", "type",
// "grid_density", "fs" (null, or the sampling rate the band edges are given in), "bands" (each
// with "lower", "upper", "value", "weight"), "deviation", "passes", "stop",
// "extremal_frequencies" and the full-precision "coefficients"; with --quantize also "frac_bits"
// and the integers "quantized", with targets also "targets" (each band's largest error allowed).
// A shaped band's "value" or "weight" is an expression in f (cli/expression.h, f in Hz with
// "fs"), read into a curve as firopt reads it; its "weight" is null where a ripple target
// ("target": {"ripple_db": R}) about the desired curve weighs it 1 / (T |D(f)|), T its "targets"
// entry. A bad expression, a curve not finite over its band or a negative weight curve is refused.
//
// The coefficients are the doubles firopt computed (its numbers read back exactly), so the
// filter judged is the design itself and the only rounding allowed for is half a unit in the
// last place of each double. With "fs" every edge and extremal frequency is divided by it, the
// one division firopt made, so that the grid laid again here is the design's own.
//
// Read defensively: anything that is not such a design (not JSON, nested deeper than one, a key
// missing or of the wrong type, a number that is not finite, an edge outside 0..0.5 after the
// division, bands that do not ascend or that overlap, more than firresp's limits) throws
// InputError naming the file and the problem. The bands are as many as firopt was given: the
// file's size (kMaxFileBytes) is their only limit.
#pragma once

#include <string>
#include <vector>

#include "firresp/coeff_file.h"
#include "firresp/design_report.h"

namespace firresp {

// The densest grid firopt lays: its grid density runs from 1 to 1024.
constexpr int kMaxDesignDensity = 1024;
// The grid of a design read from JSON, for bands that ascend and touch at most: every step from 0
// to 0.5, 0.5 / grid_step(density, nfcns) = density nfcns, and at most two more points per band
// (its upper edge, and its lower edge where it shares the upper edge of the band before it).
// firopt's densest, 4095 taps (2048 cosine terms) at density 1024, has 2097152 steps.
size_t design_grid_limit(int density, int nfcns, size_t bands);

struct JsonDesign {
  DesignReport design;     // bands in cycles per sample, taps at full precision (half an ulp each)
  CoeffFile coefficients;  // the same taps, as the filter judged
  double fs = 0.0;         // the sampling rate; 0 when the edges are in cycles per sample
  double deviation = 0.0;  // the weighted deviation of the design, dev
  std::string stop;        // "converged", "deviation fell" or "pass limit"
  // A quantized design: the integers k and the filter they make, k 2^-B (exact in double), each
  // standing for the design's coefficient within half a step, 2^-(B+1).
  int frac_bits = 0;  // 0: not quantized
  CoeffFile quantized;
  std::vector<double> targets;  // per band, or empty
};

JsonDesign parse_design_json(const std::string& text, const std::string& name);
JsonDesign read_design_json(const std::string& path);

}  // namespace firresp
