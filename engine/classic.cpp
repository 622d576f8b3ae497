// The classic exchange from start to end: grid, exchange, recovery, unfolding, and the checks of
// what came out. The workspace starts from zeros every time, so a design does not depend on the one
// before it.
#include "engine/classic.h"

#include <cmath>

#include "engine/accuracy.h"
#include "engine/exchange.h"
#include "engine/grid.h"
#include "engine/unfold.h"

namespace fir {

namespace {

bool fits(const Requirements& req, const Workspace& ws) {
  // The recovery reads alpha up to index nfcns + 2.
  return req.taps <= ws.max_taps() && cosine_terms(req.taps, req.type) + 3 <= ws.coef_slots();
}

}  // namespace

Result design_classic(const Requirements& req, Workspace& ws, Progress* progress) {
  Result r;
  if (!fits(req, ws)) {
    r.outcome = Outcome::kDoesNotFit;
    return r;
  }
  ws.clear();
  r.grid_capacity = ws.grid_slots() - 1;
  r.symmetry = filter_case(req.taps, req.type);
  r.outcome = build_grid(req, ws);
  r.nfcns = ws.nfcns;
  r.ngrid = ws.ngrid;
  if (r.outcome != Outcome::kDesigned) return r;

  r.stop = remez(ws, req.bands.front().lower, req.bands.back().upper, progress, r.passes);
  unfold(ws, r.symmetry, ws.h.data());
  r.dev = ws.dev;
  mirror(r.symmetry, ws.h.data(), req.taps, ws.taps.data());
  for (int j = 1; j <= r.nfcns + 1; ++j) ws.extremal[j - 1] = ws.grid[ws.iext[j]];
  r.half = {ws.h.data(), r.nfcns + 1};
  r.taps = {ws.taps.data(), req.taps};
  r.extremal_frequencies = {ws.extremal.data(), r.nfcns + 1};

  bool finite = std::isfinite(ws.dev);
  for (int j = 1; j <= r.nfcns; ++j) finite = finite && std::isfinite(ws.h[j]);
  if (!finite) {
    r.outcome = Outcome::kNotFinite;
    return r;
  }
  const RecoveredAccuracy accuracy = check_recovered_coefficients(ws);
  r.accuracy_error = accuracy.error;
  r.inaccurate = accuracy.exceeds_deviation;
  return r;
}

}  // namespace fir
