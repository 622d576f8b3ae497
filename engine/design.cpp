// The one entry of every design: the requirements checked once, then the chosen exchange.
#include "engine/design.h"

#include "engine/classic.h"

namespace fir {

bool valid(const Requirements& req) {
  if (req.taps < 3 || req.bands.empty() || req.grid_density < 1) return false;
  for (const Band& b : req.bands) {
    if (b.desired_curve && req.type == FilterType::kDifferentiator) return false;  // its value is a slope
  }
  return true;
}

bool shaped(const Requirements& req) {
  for (const Band& b : req.bands) {
    if (b.shaped()) return true;
  }
  return false;
}

Result design(const Requirements& req, DesignWorkspace& ws, const DesignOptions& options, Progress* progress) {
  if (!valid(req)) return Result();  // kInvalidRequirements
  if (options.exchange == Exchange::kRefined) return design_refined(req, ws.refined, progress, options.refined);
  if (shaped(req)) return Result();  // the console's exchange takes constant bands only
  if (ws.sized_to_each) ws.classic = Workspace(req);
  return design_classic(req, ws.classic, progress);
}

}  // namespace fir
