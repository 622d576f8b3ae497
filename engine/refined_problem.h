// The approximation problem of a refined design: the band intervals where the weighted error
// counts, the folded desired value and weight at any frequency in them, and the dense grid.
#pragma once

#include <vector>

#include "engine/linear_phase.h"
#include "engine/refined.h"
#include "engine/requirements.h"

namespace fir {

class RefinedProblem {
 public:
  struct Interval {
    double lo, hi;
    Band band;
    bool limit_at_zero;  // a differentiator band with a real slope that starts at f = 0
  };

  RefinedProblem(const Requirements& req, int grid_density);

  const FilterCase& symmetry() const { return fc_; }
  int nfcns() const { return nfcns_; }
  const std::vector<Interval>& intervals() const { return intervals_; }

  // The point at frequency f of interval k: desired value D/Q and weight W Q, with the limits
  // of the 1/f-weighted differentiator at f = 0.
  RefinedPoint point(double f, int k) const;

  // Lays the grid (spacing at most one step of the density, both edges of every interval
  // included) into ws.grid and ws.interval_start.
  void lay_grid(RefinedWorkspace& ws) const;

 private:
  FilterType type_;
  FilterCase fc_;
  int nfcns_;
  double step_;
  std::vector<Interval> intervals_;
};

}  // namespace fir
