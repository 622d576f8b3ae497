/*
 * Turns a candidate's per-band errors into the numbers and words a written design reports.
 * band_deviations starts from dev / weight for every band and replaces the entry of each shaped
 * band with its error measured on the taps. written_errors prefers the judged errors when there
 * are targets, otherwise measures the quantized integers or falls back to those deviations.
 * band_db picks ripple or attenuation by the band's role, and the two text functions format it for
 * a comment line.
 */
#include "firopt/band_db.h"

#include <cstdio>

#include "cli/units.h"
#include "engine/design.h"
#include "firopt/judge.h"

namespace firopt {

namespace {

// Formats v with `digits` significant digits in %g style, which turns to exponent form for very
// large or very small values.
std::string g(double v, int digits) {
  char s[40];
  std::snprintf(s, sizeof s, "%.*g", digits, v);
  return s;
}

}  // namespace

std::vector<double> written_errors(const Request& q, const Candidate& d, const std::vector<double>& deviations) {
  // With --quantize but integers that did not fit, achieved_quantized is left empty, so this test
  // fails and the integers' errors are measured below instead.
  if (!q.targets.empty() && !d.judged_achieved().empty()) return d.judged_achieved();
  if (d.quantized) {
    fir::Requirements req = d.req;
    // The length follows the integers' count, so the requirements match the taps vector passed
    // with them.
    req.taps = static_cast<int>(d.quantized->taps.size());
    return band_errors(req, std::vector<bool>(req.bands.size(), false), d.quantized->taps);
  }
  return deviations;
}

std::vector<double> band_deviations(const Request& q, const Candidate& d) {
  std::vector<double> e;
  // A band of weight 10 under a deviation of 0.01 gets 0.001. A shaped band's entry here is only
  // provisional, since it is overwritten below.
  for (const fir::Band& b : q.req.bands) e.push_back(d.dev / b.weight);
  // band_errors runs once for all bands, and only when some band is shaped; its absolute errors
  // (no band relative) replace just the shaped bands' entries.
  if (fir::shaped(q.req)) {
    // A curve's band has no one weight: its error is measured.
    const std::vector<double> measured = band_errors(d.req, std::vector<bool>(q.req.bands.size(), false), d.taps);
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (q.req.bands[i].shaped()) e[i] = measured[i];
    }
  }
  return e;
}

BandDb band_db(const Request& q, std::size_t band, double error) {
  const fir::Band& b = q.req.bands[band];
  BandDb r;
  switch (cli::band_role(q.req.type, b)) {
    case cli::BandRole::kPass:
      r.key = "ripple_db";
      if (b.desired_curve) {
        // About a curve: relative to it (a relative target), or where the curve is smallest.
        const bool relative = !q.targets.empty() && q.targets[band].relative;
        r.db = cli::ripple_db(relative ? 1.0 : cli::smallest_desired(b), error);
      } else {
        r.db = cli::ripple_db(b.value, error);
      }
      break;
    case cli::BandRole::kStop:
      r.key = "attenuation_db";
      r.db = cli::attenuation_db(cli::reference_gain(q.req.type, q.req.bands), error);
      break;
    // A differentiator's slope gets no key and no dB, so band_db_text writes nothing for it.
    case cli::BandRole::kSlope: break;
  }
  return r;
}

std::string band_db_text(const Request& q, std::size_t band, double error) {
  const BandDb d = band_db(q, band, error);
  if (d.key == nullptr) return "";
  // key is compared by content, not by pointer.
  const std::string what = d.key == std::string("ripple_db") ? "ripple " : "attenuation ";
  return ", " + what + (d.db ? g(*d.db, 4) + " dB" : "unbounded");
}

std::string group_delay_text(const Request& q) {
  // 84 taps give 41.5 samples, which with --fs 48000 also prints 0.000864583 s.
  const double m = (q.req.taps - 1) / 2.0;
  std::string t = g(m, 10) + " samples";
  if (q.fs) t += " (" + g(m / *q.fs, 6) + " s)";
  return t;
}

}  // namespace firopt
