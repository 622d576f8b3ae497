/*
 * Runs one engine design at a given length and copies it out of the workspace the Designer reuses
 * into a Candidate, then judges it. Designer::design tells the watch the length first, then copies
 * the taps and extremal frequencies from the result's views. It measures the per-band errors
 * against the targets, and with --quantize does the same for the integers. within and worst_ratio
 * compare those errors with the targets.
 */
#include "firopt/candidate.h"

#include <algorithm>
#include <string>

#include "engine/workspace.h"
#include "firopt/judge.h"

namespace firopt {

namespace {

// firopt's words for a refusal, said after "the design was refused: ".
std::string refusal_message(const fir::Result& r, bool shaped) {
  switch (r.outcome) {
    case fir::Outcome::kDesigned: return "";
    case fir::Outcome::kInvalidRequirements:
      // For shaped requirements the refusal names the curves' values on the grid, not the
      // plain-band causes.
      if (shaped) return "invalid design (a band's VALUE or WEIGHT is not finite, or the WEIGHT negative, on the grid)";
      return "invalid design (fewer than 3 taps, no band or grid density < 1)";
    case fir::Outcome::kDoesNotFit: return "filter too long for the workspace";
    case fir::Outcome::kGridOverCapacity: return "# grid points > " + std::to_string(r.grid_capacity);
    case fir::Outcome::kDifferentiatorAtZero: return "differentiator band at zero frequency";
    case fir::Outcome::kTooFewGridPoints: return "too few grid points";
    case fir::Outcome::kNotFinite: return "result not finite";
  }
  return "";
}

}  // namespace

bool within(const std::vector<double>& achieved, const std::vector<Target>& targets) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // Written negated so that a NaN error fails its target.
    if (!(achieved[i] <= targets[i].bound)) return false;
  }
  return true;
}

double Candidate::worst_ratio(const Request& request, bool of_quantized) const {
  const std::vector<double>& a = of_quantized ? achieved_quantized : achieved;
  double worst = 0.0;
  // Errors 0.02 and 0.005 against bounds 0.01 and 0.01 give 2, one target missed twofold.
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, a[i] / request.targets[i].bound);
  // With nothing judged, the ratio is huge, so such a candidate ranks behind any judged one.
  return a.empty() ? 1e300 : worst;
}

Candidate Designer::design(int taps, fir::Progress* progress) {
  Candidate c;
  c.req = request_.req;
  c.req.taps = taps;
  if (watch_ != nullptr) {
    watch_->length(taps);
    // The watch hears the length before the design begins and becomes its progress observer unless
    // the caller gave one.
    if (progress == nullptr) progress = watch_;
  }
  const fir::Result r = fir::design(c.req, workspace_, options_, progress);
  c.designed = r.designed();
  if (!c.designed) {
    c.refusal = refusal_message(r, fir::shaped(c.req));
    return c;
  }
  c.stop = r.stop;
  c.inaccurate = r.inaccurate;
  c.accuracy_error = r.accuracy_error;
  c.level = r.level;
  c.rounding = r.rounding;
  c.dev = r.dev;
  c.passes = r.passes;
  // The copies let this candidate outlive the next design, which reuses the same workspace.
  c.taps.assign(r.taps.begin(), r.taps.end());
  c.extremal.assign(r.extremal_frequencies.begin(), r.extremal_frequencies.end());

  const std::vector<bool> relative = request_.relative();
  if (!request_.targets.empty()) {
    c.achieved = band_errors(c.req, relative, c.taps);
    c.meets = within(c.achieved, request_.targets);
  }
  if (request_.frac_bits) {
    c.quantized = quantize(c.taps, *request_.frac_bits);
    // Integers that did not fit are never judged: achieved_quantized stays empty and
    // meets_quantized false.
    if (!request_.targets.empty() && c.quantized->fits) {
      c.achieved_quantized = band_errors(c.req, relative, c.quantized->taps);
      c.meets_quantized = within(c.achieved_quantized, request_.targets);
    }
  }
  return c;
}

}  // namespace firopt
