#include "tests/engine/same_doubles.h"

#include <cstdio>
#include <vector>

#include "engine/refined.h"

namespace enginetest {

namespace {

fir::Requirements make(int taps, fir::FilterType type, std::vector<fir::Band> bands) {
  fir::Requirements s;
  s.taps = taps;
  s.type = type;
  s.bands = std::move(bands);
  return s;
}

void hex(std::string& out, double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, " %a", v);
  out += buf;
}

}  // namespace

std::string refined_doubles(int threads) {
  // Lengths whose sets are of every size modulo four (the last terms of a sum go into the lanes
  // one by one), short designs (the console's start) and long ones (the halving start).
  const std::vector<fir::Requirements> designs = {
      make(61, fir::FilterType::kBandpass, {{0.0, 0.2, 1.0, 1.0}, {0.25, 0.5, 0.0, 10.0}}),
      make(130, fir::FilterType::kBandpass, {{0.0, 0.1, 0.0, 1.0}, {0.15, 0.3, 1.0, 1.0}, {0.35, 0.5, 0.0, 1.0}}),
      make(255, fir::FilterType::kBandpass, {{0.0, 0.2, 1.0, 1.0}, {0.22, 0.5, 0.0, 10.0}}),
      make(301, fir::FilterType::kBandpass, {{0.0, 0.2, 0.0, 10.0}, {0.21, 0.3, 1.0, 1.0}, {0.31, 0.5, 0.0, 10.0}}),
      make(202, fir::FilterType::kHilbert, {{0.02, 0.48, 1.0, 1.0}}),
      make(129, fir::FilterType::kDifferentiator, {{0.0, 0.5, 1.0, 1.0}}),
      make(513, fir::FilterType::kBandpass, {{0.0, 0.2, 1.0, 1.0}, {0.211, 0.5, 0.0, 10.0}}),
  };
  std::string out;
  for (const fir::Requirements& req : designs) {
    fir::RefinedWorkspace ws;
    fir::RefinedOptions options;
    options.threads = threads;
    const fir::Result r = fir::design_refined(req, ws, nullptr, options);
    out += std::to_string(req.taps) + " passes " + std::to_string(r.passes) + " evaluations " +
           std::to_string(ws.evaluations) + " dev";
    hex(out, r.dev);
    out += "\ntaps";
    for (const double t : r.taps) hex(out, t);
    out += "\nextremal";
    for (const double f : r.extremal_frequencies) hex(out, f);
    out += "\n";
  }
  return out;
}

}  // namespace enginetest
