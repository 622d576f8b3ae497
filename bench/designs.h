// The designs the benchmark times, and one design run through the engine without the console.
#pragma once

#include <string>
#include <vector>

#include "driver/design_params.h"
#include "engine/grid.h"

namespace firbench {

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
  std::string refusal;  // the console's text of a refusal; empty when designed
  long long passes = 0;
  long long gee = 0;
  int nfcns = 0;
  int ngrid = 0;
  double dev = 0.0;
};

// One design as the console program runs it, in a workspace of its capacities: grid, exchange
// (printing its progress), coefficient recovery, unfolding and the accuracy check.
Outcome run_design(const fir::DesignParams& p);

}  // namespace firbench
