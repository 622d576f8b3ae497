/*
 * Measures the largest error of a filter in each band from its coefficients alone. band_errors
 * builds one amplitude for the taps, samples each band finely through BandError, and uses refine
 * to sharpen every sampled local peak with a golden-section search between its neighbours. The
 * result has one figure per band, in the order of req.bands.
 */
#include "firopt/judge.h"

#include <algorithm>
#include <cmath>

#include "engine/constants.h"
#include "engine/golden.h"
#include "engine/linear_phase.h"

namespace firopt {

namespace {

constexpr int kGoldenSteps = 30;  // bracket of two samples cut to 5e-7 of it

}  // namespace

namespace {

// The signed error of one band at f (its magnitude is what counts).
struct BandError {
  const Amplitude& a;
  fir::FilterType type;
  fir::Band band;
  bool relative;

  // A desired curve takes precedence over the band's value. Without a curve, a relative error
  // treats the value as a slope s; at f = 0 it uses the amplitude's slope, which avoids dividing
  // zero by zero.
  double operator()(double f) const {
    if (band.desired_curve) {
      const double d = band.desired_curve(f);
      return relative ? (a.at(f) - d) / std::fabs(d) : a.at(f) - d;
    }
    if (relative) {
      const double s = band.value;
      if (f == 0.0) return (a.slope_at_zero() - s) / std::fabs(s);
      return (a.at(f) - s * f) / (std::fabs(s) * f);
    }
    const double d = type == fir::FilterType::kDifferentiator ? band.value * f : band.value;
    return a.at(f) - d;
  }
};

// The error is multiplied by the sign of the peak, so a negative dip is searched as a maximum; the
// result is never below the worst value seen so far.
double refine(const BandError& e, double lo, double hi, double sign, double best) {
  const fir::GoldenPoints<double> g =
      fir::golden_max<double>([&](double f) { return sign * e(f); }, lo, hi, kGoldenSteps);
  return std::max(best, std::max(g.g1, g.g2));
}

}  // namespace

std::vector<double> band_errors(const fir::Requirements& req, const std::vector<bool>& relative,
                                const std::vector<double>& taps) {
  const fir::FilterCase fc = fir::filter_case(req.taps, req.type);
  const Amplitude amplitude(taps, fc.neg == 1);
  const double spacing = fir::grid_step(req.grid_density, fir::cosine_terms(req.taps, req.type)) / kJudgeFactor;
  std::vector<double> largest;
  std::vector<double> f, e;
  for (std::size_t k = 0; k < req.bands.size(); ++k) {
    const BandError error{amplitude, req.type, req.bands[k], relative[k]};
    const double lo = req.bands[k].lower;
    const double hi = req.bands[k].upper;
    // A band of zero width gets 0 cells, and therefore a single sample at its lower edge.
    const long long cells = hi > lo ? static_cast<long long>(std::ceil((hi - lo) / spacing)) : 0;
    f.clear();
    e.clear();
    for (long long i = 0; i <= cells; ++i) {
      // The last sample is set to hi exactly, so the upper edge is measured even when lo + (hi -
      // lo) * 1 rounds differently.
      const double x = i == cells ? hi : lo + (hi - lo) * (static_cast<double>(i) / static_cast<double>(cells));
      f.push_back(x);
      e.push_back(error(x));
    }
    double worst = 0.0;
    for (std::size_t i = 0; i < f.size(); ++i) {
      const double sign = e[i] >= 0.0 ? 1.0 : -1.0;
      const double here = sign * e[i];
      worst = std::max(worst, here);
      // Only a sample at least as large as both neighbours, measured in its own sign, is refined;
      // a plateau is refined at each of its samples.
      if (i > 0 && sign * e[i - 1] > here) continue;
      if (i + 1 < f.size() && sign * e[i + 1] > here) continue;
      const double a = f[i > 0 ? i - 1 : i];
      const double b = f[i + 1 < f.size() ? i + 1 : i];
      // b > a skips the refinement when the band has only one sample.
      if (b > a) worst = refine(error, a, b, sign, worst);
    }
    largest.push_back(worst);
  }
  return largest;
}

}  // namespace firopt
