// The one entry of every design: the requirements checked once, then the chosen exchange.
#include "engine/design.h"

#include "engine/classic.h"

namespace fir {

bool valid(const Requirements& req) { return req.taps >= 3 && !req.bands.empty() && req.grid_density >= 1; }

Result design(const Requirements& req, DesignWorkspace& ws, const DesignOptions& options, Progress* progress) {
  if (!valid(req)) return Result();  // kInvalidRequirements
  if (options.exchange == Exchange::kRefined) return design_refined(req, ws.refined, progress, options.refined);
  if (ws.sized_to_each) ws.classic = Workspace(req);
  return design_classic(req, ws.classic, progress);
}

}  // namespace fir
