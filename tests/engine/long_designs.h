// Long designs through the refined exchange, and the check that proves each the true optimum.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "driver/refusal_text.h"
#include "engine/design.h"
#include "engine/refined.h"
#include "tests/support/true_optimum.h"

namespace enginetest {

struct LongRow {
  const char* name;
  fir::Requirements req;
};

inline void PrintTo(const LongRow& r, std::ostream* os) { *os << r.name; }

inline fir::Requirements req(int taps, fir::FilterType type, std::vector<fir::Band> bands) {
  fir::Requirements s;
  s.taps = taps;
  s.type = type;
  s.bands = std::move(bands);
  return s;
}

inline fir::Requirements lowpass(int taps, double transition) {
  return req(taps, fir::FilterType::kBandpass, {{0.0, 0.2, 1.0, 1.0}, {0.2 + transition, 0.5, 0.0, 10.0}});
}

// A result with its taps copied out (its views are cleared: the workspace is gone).
struct Designed {
  fir::Result result;
  std::vector<double> taps;
};

inline Designed run(const fir::Requirements& s, int threads) {
  fir::RefinedWorkspace ws;
  fir::RefinedOptions options;
  options.threads = threads;
  Designed d;
  d.result = fir::design_refined(s, ws, nullptr, options);
  d.taps.assign(d.result.taps.begin(), d.result.taps.end());
  d.result.half = {};
  d.result.taps = {};
  d.result.extremal_frequencies = {};
  return d;
}

// Converged, the accuracy check quiet, and the independent dense check satisfied.
inline void expect_true_optimum(const fir::Requirements& s) {
  const Designed d = run(s, 2);
  ASSERT_TRUE(d.result.designed()) << fir::refusal_text(d.result.outcome);
  EXPECT_EQ(d.result.stop, fir::Stop::kConverged) << "after " << d.result.passes << " passes";
  EXPECT_FALSE(d.result.inaccurate) << "coefficients' error " << d.result.accuracy_error << ", dev " << d.result.dev;
  EXPECT_TRUE(firtest::IsTrueOptimum(s, d.taps, d.result.dev));
}

}  // namespace enginetest
