#include "engine/workspace.h"

#include <algorithm>
#include <cmath>

#include "engine/constants.h"
#include "engine/linear_phase.h"

namespace fir {

namespace {

// The grid fill's count for one band is at most (upper - lower) / step + 2 (the first point,
// one per step, the upper edge); one more absorbs the rounding of the running sum. Beyond what
// any sound band needs the count is capped: such a design is refused for its grid size.
int grid_slots_for(const Requirements& req) {
  constexpr double kMaxSlots = 1 << 26;
  const int nfcns = std::max(1, cosine_terms(req.taps, req.type));
  const double step = grid_step(std::max(1, req.grid_density), nfcns);
  double slots = 2.0;
  for (const Band& b : req.bands) {
    const double width = b.upper - b.lower;
    slots += (std::isfinite(width) && width > 0.0 ? std::ceil(width / step) : 0.0) + 3.0;
    if (!(slots <= kMaxSlots)) return static_cast<int>(kMaxSlots);
  }
  return static_cast<int>(slots);
}

}  // namespace

Workspace::Workspace() : Workspace(kCoefSlots, kGridSlots, kTapSlots) {}

Workspace::Workspace(const Requirements& req)
    : Workspace(std::max(0, cosine_terms(req.taps, req.type)) + 3, grid_slots_for(req), std::max(0, req.taps)) {}

Workspace::Workspace(int coef_slots, int grid_slots, int max_taps)
    : ad(coef_slots),
      x(coef_slots),
      y(coef_slots),
      alpha(coef_slots),
      h(coef_slots),
      extremal(coef_slots),
      ca(coef_slots),
      cp(coef_slots),
      cq(coef_slots),
      grid(grid_slots),
      wt(grid_slots),
      des(grid_slots),
      xgrid(grid_slots),
      search_error(grid_slots),
      search_stamp(grid_slots),
      taps(max_taps),
      iext(coef_slots) {}

void Workspace::clear() {
  for (std::vector<double>* v :
       {&ad, &x, &y, &alpha, &h, &extremal, &ca, &cp, &cq, &grid, &wt, &des, &xgrid, &search_error, &taps}) {
    std::fill(v->begin(), v->end(), 0.0);
  }
  std::fill(iext.begin(), iext.end(), 0);
  std::fill(search_stamp.begin(), search_stamp.end(), 0);
  search_pass = 0;
  dev = 0.0;
  ngrid = 0;
  nfcns = 0;
}

}  // namespace fir
