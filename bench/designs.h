// The designs the benchmark times, and one design run through the engine without the console.
#pragma once

#include <vector>

#include "engine/design_params.h"
#include "engine/grid.h"

namespace firbench {

struct Band {
  double lower, upper, value, weight;
};

fir::DesignParams make_params(int nfilt, int jtype, const std::vector<Band>& bands, int lgrid = 16);

struct NamedDesign {
  const char* name;
  fir::DesignParams params;
};

// The four built-in examples and the heaviest designs within the limits.
const std::vector<NamedDesign>& heavy_designs();

// The band layout of the growth table, at any length.
fir::DesignParams growth_design(int nfilt);
extern const int kGrowthLengths[5];

// What one design cost: exchange passes, gee evaluations, and its size.
struct Outcome {
  const char* refusal = nullptr;
  long long passes = 0;
  long long gee = 0;
  int nfcns = 0;
  int ngrid = 0;
  double dev = 0.0;
};

// Zeroes the Design state, lays the grid, runs the exchange with the coefficient recovery and
// unfolds the half impulse response into h (kHalfSlots doubles): the design work of one run.
Outcome run_design(const fir::DesignParams& p, double h[]);

}  // namespace firbench
