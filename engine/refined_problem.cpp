// With A = Q P, minimising max W |A - D| is minimising max (W Q) |P - D / Q| (the folding of the
// console's grid, here at any frequency). Where Q vanishes, D / Q has no value unless D vanishes
// as fast: for a differentiator band with a real slope, D / Q = slope f / Q and W Q = weight Q / f
// both tend to finite limits at f = 0 (Q ~ pi f in case 4, 2 pi f in case 3), so f = 0 stays in
// the problem. Elsewhere a band that reaches such a zero stops one grid step short of it, as on
// the console.
#include "engine/refined_problem.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/elementary.h"
#include "engine/refined_interpolation.h"

namespace fir {

RefinedProblem::RefinedProblem(const Requirements& req, int grid_density)
    : type_(req.type), fc_(filter_case(req.taps, req.type)), nfcns_(cosine_terms(req.taps, req.type)) {
  step_ = grid_step(grid_density, nfcns_);
  for (const Band& b : req.bands) {
    if (b.weight == 0.0 && !b.weight_curve) continue;  // asks nothing of the filter
    double lo = b.lower;
    double hi = b.upper;
    bool limit = false;
    // Only a band that reaches the zero itself is cut; one that ends next to it is a band the
    // filter is held to in full (however hard that is).
    if (zero_at_dc(fc_) && lo == 0.0) {
      if (weighted_by_inverse_f(type_, b)) {
        limit = true;
      } else {
        lo = step_;
      }
    }
    if (zero_at_nyquist(fc_) && hi == 0.5) hi = 0.5 - step_;
    if (hi < lo) continue;
    intervals_.push_back({lo, hi, b, limit});
  }
}

RefinedPoint RefinedProblem::point(double f, int k) const {
  const Interval& iv = intervals_[static_cast<std::size_t>(k)];
  RefinedPoint p;
  p.f = f;
  set_angles(p);
  if (f == 0.0 && iv.limit_at_zero) {
    const double q_over_f = fc_.nodd == 1 ? kTwoPi : kPi;  // Q'(0)
    p.des = iv.band.value / q_over_f;
    p.wt = band_weight(iv.band, 0.0) * q_over_f;
    return p;
  }
  double d = 0.0;
  double w = 0.0;
  bool at_zero = false;
  band_target(type_, iv.band, f, d, w, at_zero);
  // The symmetry factor Q (see linear_phase.h) from the point's own sin(pi f), cos(pi f).
  const double q = fc_.neg == 0 ? (fc_.nodd == 1 ? 1.0 : p.c) : (fc_.nodd == 1 ? math::sin_pi(2.0 * f) : p.s);
  p.des = d / q;
  p.wt = w * q;
  return p;
}

template <typename T>
void RefinedProblem::lay_grid(BasicRefinedWorkspace<T>& ws) const {
  ws.grid.clear();
  ws.interval_start.clear();
  for (std::size_t k = 0; k < intervals_.size(); ++k) {
    const Interval& iv = intervals_[k];
    ws.interval_start.push_back(static_cast<int>(ws.grid.size()));
    const double width = iv.hi - iv.lo;
    const long long cells = width > 0.0 ? static_cast<long long>(std::ceil(width / step_)) : 0;
    for (long long i = 0; i <= cells; ++i) {
      const double f = i == cells ? iv.hi : iv.lo + width * (static_cast<double>(i) / static_cast<double>(cells));
      ws.grid.push_back(point_in<T>(f, static_cast<int>(k)));
    }
  }
  ws.interval_start.push_back(static_cast<int>(ws.grid.size()));
}

template void RefinedProblem::lay_grid(BasicRefinedWorkspace<double>&) const;
template void RefinedProblem::lay_grid(BasicRefinedWorkspace<long double>&) const;

}  // namespace fir
