// The approximation problem of a refined design: the band intervals where the weighted error
// counts, the folded desired value and weight at any frequency in them, and the dense grid.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/linear_phase.h"
#include "engine/refined.h"
#include "engine/refined_interpolation.h"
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
  // The same with sin(pi f), cos(pi f) in the arithmetic T (the folded values stay doubles).
  template <typename T>
  BasicPoint<T> point_in(double f, int k) const {
    const RefinedPoint d = point(f, k);
    if constexpr (std::is_same_v<T, double>) return d;
    BasicPoint<T> p;
    p.f = f;
    p.des = d.des;
    p.wt = d.wt;
    set_angles(p);
    return p;
  }

  // Lays the grid (spacing at most one step of the density, both edges of every interval
  // included) into ws.grid and ws.interval_start.
  template <typename T>
  void lay_grid(BasicRefinedWorkspace<T>& ws) const;

 private:
  FilterType type_;
  FilterCase fc_;
  int nfcns_;
  double step_;
  std::vector<Interval> intervals_;
};

}  // namespace fir
