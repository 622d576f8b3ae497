// Designs run in this process, and the independent optimality check.
//
// The check rebuilds the zero-phase amplitude of the whole impulse response h[0..N-1] directly,
// with c = (N - 1) / 2 the centre of symmetry:
//   symmetric:      A(f) = sum_n h[n] cos(2 pi f (c - n))
//   antisymmetric:  A(f) = sum_n h[n] sin(2 pi f (c - n))
// (H(f) = e^{-j 2 pi f c} A(f), times j for antisymmetric responses), in long double, pairing
// each tap with its mirror. The weighted error W (A - D) is taken on a grid the check lays
// itself over the bands, and the alternation theorem decides: the minimax solution with nfcns
// free cosine terms is the one whose error reaches its maximum with alternating signs at
// nfcns + 1 points.
#include "tests/support/optimality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "driver/progress.h"
#include "engine/linear_phase.h"

namespace firtest {

namespace {

fir::DesignWorkspace& design_workspace() {
  static fir::DesignWorkspace ws;  // the console's capacities
  return ws;
}

}  // namespace

fir::Workspace& workspace() { return design_workspace().classic; }

Design design_in_process(const fir::DesignParams& p) {
  Design out;
  out.params = p;
  fir::DesignWorkspace& dws = design_workspace();
  const fir::Workspace& ws = dws.classic;
  fir::ConsoleProgress progress;
  ::testing::internal::CaptureStdout();
  out.result = fir::design(fir::to_requirements(p), dws, fir::DesignOptions(), &progress);
  if (out.result.outcome != fir::Outcome::kDesigned && out.result.outcome != fir::Outcome::kNotFinite) {
    ::testing::internal::GetCapturedStdout();
    out.refusal = fir::refusal_text(out.result.outcome, out.result.grid_capacity);
    out.fc = out.result.symmetry;
    out.nfcns = ws.nfcns;
    return out;
  }
  fir::print_stop(out.result.stop);
  out.progress = ::testing::internal::GetCapturedStdout();
  out.fc = out.result.symmetry;
  out.nfcns = out.result.nfcns;
  out.dev = out.result.dev;
  out.h.assign(ws.h.begin(), ws.h.begin() + out.nfcns + 2);
  out.taps.assign(out.result.taps.begin(), out.result.taps.end());
  out.extremal_frequencies.assign(out.result.extremal_frequencies.begin(), out.result.extremal_frequencies.end());
  return out;
}

std::vector<double> mirror_taps(const fir::FilterCase& fc, const double h[], int nfilt) {
  std::vector<double> taps(static_cast<std::size_t>(nfilt), 0.0);
  fir::mirror(fc, h, nfilt, taps.data());
  return taps;
}

fir::DesignParams make_params(int nfilt, int jtype, const std::vector<BandValues>& bands, int lgrid) {
  if (bands.size() > static_cast<std::size_t>(fir::kMaxBands)) {
    ADD_FAILURE() << bands.size() << " bands: the console's parameters hold " << fir::kMaxBands;
  }
  return fir::make_params(nfilt, jtype, bands, lgrid);
}

namespace {

constexpr long double kPiL = 3.141592653589793238462643383279502884L;

struct Point {
  double f;
  long double e;  // weighted error
};

}  // namespace

long double zero_phase_amplitude(const std::vector<double>& taps, bool antisymmetric, long double f) {
  const std::size_t n = taps.size();
  const long double c = static_cast<long double>(n - 1) / 2.0L;
  long double a = 0.0L;
  for (std::size_t i = 0; i < n / 2; ++i) {
    const long double arg = 2.0L * kPiL * f * (c - static_cast<long double>(i));
    const long double pair =
        static_cast<long double>(taps[i]) + (antisymmetric ? -1.0L : 1.0L) * static_cast<long double>(taps[n - 1 - i]);
    // The pair (h[i], h[n-1-i]) contributes h[i] t(c - i) + h[n-1-i] t(i - c); t is even (cos) or odd (sin).
    a += pair * (antisymmetric ? std::sin(arg) : std::cos(arg));
  }
  if (n % 2 == 1 && !antisymmetric) a += static_cast<long double>(taps[n / 2]);
  return a;
}

namespace {

struct Problem {
  bool antisymmetric;
  int nfcns;
  std::vector<Point> pts;  // weighted error on the checker's grid, by increasing frequency
};

Problem weighted_error(const fir::Requirements& req, const std::vector<double>& taps) {
  // The linear-phase rules (symmetry, number of terms, grid step, where the amplitude is forced
  // to zero, the differentiator's weighting) are the engine's; the evaluation is the checker's.
  const int nfilt = static_cast<int>(taps.size());
  const fir::FilterCase fc = fir::filter_case(nfilt, req.type);
  const bool antisymmetric = fc.neg == 1;
  const int nfcns = fir::cosine_terms(nfilt, req.type);
  const long double delf = fir::grid_step(req.grid_density, nfcns);

  // Grid: each band from its lower edge in steps of delf, the last point that does not pass
  // the upper edge moved onto it; points where the symmetry factor vanishes are left out.
  std::vector<Point> pts;
  for (const fir::Band& band : req.bands) {
    const long double lower = band.lower;
    const long double upper = band.upper;
    std::vector<long double> fs{lower};
    for (long k = 1;; ++k) {
      const long double f = lower + static_cast<long double>(k) * delf;
      if (f > upper + 1e-9L * delf) break;
      fs.push_back(f);
    }
    fs.back() = upper;
    for (const long double f : fs) {
      if (fir::zero_at_dc(fc) && f < delf) continue;
      if (fir::zero_at_nyquist(fc) && f > 0.5L - delf) continue;
      // Desired slope times f and the 1/f weight, formed in long double.
      const bool differentiator = req.type == fir::FilterType::kDifferentiator;
      const long double desired = differentiator ? band.value * f : static_cast<long double>(band.value);
      const long double weight = fir::weighted_by_inverse_f(req.type, band) ? band.weight / f : band.weight;
      pts.push_back({static_cast<double>(f), weight * (zero_phase_amplitude(taps, antisymmetric, f) - desired)});
    }
  }
  std::stable_sort(pts.begin(), pts.end(), [](const Point& x, const Point& y) { return x.f < y.f; });
  return {antisymmetric, nfcns, pts};
}

}  // namespace

double max_weighted_error(const fir::DesignParams& p, const std::vector<double>& taps) {
  return max_weighted_error(fir::to_requirements(p), taps);
}

double max_weighted_error(const fir::Requirements& req, const std::vector<double>& taps) {
  long double emax = 0.0L;
  for (const Point& q : weighted_error(req, taps).pts) emax = std::max(emax, std::fabs(q.e));
  return static_cast<double>(emax);
}

::testing::AssertionResult IsEquiripple(const fir::DesignParams& p, const std::vector<double>& taps, double dev,
                                        double rel_tol) {
  if (static_cast<int>(taps.size()) != p.nfilt || p.nfilt < 3) {
    return ::testing::AssertionFailure() << "taps.size() " << taps.size() << " does not match nfilt " << p.nfilt;
  }
  const Problem pr = weighted_error(fir::to_requirements(p), taps);
  const std::vector<Point>& pts = pr.pts;
  const int nfcns = pr.nfcns;

  long double emax = 0.0L;
  double fmax = 0.0;
  for (const Point& q : pts) {
    if (std::fabs(q.e) > emax) {
      emax = std::fabs(q.e);
      fmax = q.f;
    }
  }
  // Longest alternation among the points within rel_tol of dev: greedy, a new point counts
  // whenever its sign differs from the last counted one.
  const long double floor_level = static_cast<long double>(dev) * (1.0L - rel_tol);
  int alternations = 0;
  int last_sign = 0;
  for (const Point& q : pts) {
    if (std::fabs(q.e) < floor_level) continue;
    const int s = q.e > 0 ? 1 : -1;
    if (s != last_sign) {
      ++alternations;
      last_sign = s;
    }
  }

  const long double ceiling = static_cast<long double>(dev) * (1.0L + rel_tol);
  const bool bounded = emax <= ceiling;
  const bool alternates = alternations >= nfcns + 1;
  if (bounded && alternates && dev > 0.0 && std::isfinite(dev)) return ::testing::AssertionSuccess();
  char line[320];
  std::snprintf(line, sizeof line,
                "max |weighted error| %.12Lg at f = %.9g, dev %.12g (ratio - 1 = %.3Lg, tolerance %.3g); "
                "alternation over %zu grid points: %d, needed %d",
                emax, fmax, dev, emax / static_cast<long double>(dev) - 1.0L, rel_tol, pts.size(), alternations,
                nfcns + 1);
  return ::testing::AssertionFailure() << line;
}

}  // namespace firtest
