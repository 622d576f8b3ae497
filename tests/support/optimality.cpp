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

#include "engine/design_state.h"
#include "engine/exchange.h"
#include "engine/unfold.h"

namespace firtest {

Design design_in_process(const fir::DesignParams& p) {
  Design out;
  out.params = p;
  fir::reset_design_state();
  out.refusal = fir::build_grid(p, out.fc);
  out.nfcns = fir::ds.nfcns;
  if (out.refusal != nullptr) return out;

  ::testing::internal::CaptureStdout();
  fir::remez(p.edge, p.nbands);
  out.progress = ::testing::internal::GetCapturedStdout();

  double h[fir::kHalfSlots] = {};
  fir::unfold(out.fc, h);
  out.dev = fir::ds.dev;
  out.h.assign(h, h + out.nfcns + 2);

  out.taps = mirror_taps(out.fc, h, p.nfilt);

  for (int j = 1; j <= out.nfcns + 1; ++j) out.extremal_frequencies.push_back(fir::ds.grid[fir::ds.iext[j]]);
  return out;
}

std::vector<double> mirror_taps(const fir::FilterCase& fc, const double h[], int nfilt) {
  // Coefficient nfilt + 1 - j is h[j] (symmetric) or -h[j] (antisymmetric); the centre of an
  // odd antisymmetric response is its own negative, zero.
  const double sign = fc.neg == 1 ? -1.0 : 1.0;
  std::vector<double> taps(static_cast<std::size_t>(nfilt), 0.0);
  for (int j = 1; j <= nfilt / 2; ++j) {
    taps[static_cast<std::size_t>(j - 1)] = h[j];
    taps[static_cast<std::size_t>(nfilt - j)] = sign * h[j];
  }
  if (nfilt % 2 == 1) taps[static_cast<std::size_t>(nfilt / 2)] = fc.neg == 1 ? 0.0 : h[(nfilt + 1) / 2];
  return taps;
}

fir::DesignParams make_params(int nfilt, int jtype, const std::vector<BandSpec>& bands, int lgrid) {
  fir::DesignParams p;
  p.nfilt = nfilt;
  p.jtype = jtype;
  p.nbands = static_cast<int>(bands.size());
  p.lgrid = lgrid;
  for (std::size_t b = 0; b < bands.size() && b < static_cast<std::size_t>(fir::kMaxBands); ++b) {
    p.edge[2 * b + 1] = bands[b].lower;
    p.edge[2 * b + 2] = bands[b].upper;
    p.fx[b + 1] = bands[b].value;
    p.wtx[b + 1] = bands[b].weight;
  }
  return p;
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
    const long double pair = static_cast<long double>(taps[i]) +
                             (antisymmetric ? -1.0L : 1.0L) * static_cast<long double>(taps[n - 1 - i]);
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

Problem weighted_error(const fir::DesignParams& p, const std::vector<double>& taps) {
  const int nfilt = static_cast<int>(taps.size());
  const bool antisymmetric = p.jtype != 1;
  const bool odd = nfilt % 2 == 1;
  const int nfcns = nfilt / 2 + (odd && !antisymmetric ? 1 : 0);
  const bool zero_at_half = antisymmetric == odd;  // cos(pi f) or sin(2 pi f) vanish at 0.5
  const long double delf = 0.5L / (static_cast<long double>(p.lgrid) * nfcns);

  // Grid: each band from its lower edge in steps of delf, the last point that does not pass
  // the upper edge moved onto it; points where the symmetry factor vanishes are left out.
  std::vector<Point> pts;
  for (int b = 1; b <= p.nbands; ++b) {
    const long double lower = p.edge[2 * b - 1];
    const long double upper = p.edge[2 * b];
    std::vector<long double> fs{lower};
    for (long k = 1;; ++k) {
      const long double f = lower + static_cast<long double>(k) * delf;
      if (f > upper + 1e-9L * delf) break;
      fs.push_back(f);
    }
    fs.back() = upper;
    for (const long double f : fs) {
      if (antisymmetric && f < delf) continue;
      if (zero_at_half && f > 0.5L - delf) continue;
      long double des = p.fx[b];
      long double w = p.wtx[b];
      if (p.jtype == 2) {
        des = p.fx[b] * f;
        if (p.fx[b] >= 0.0001) w = p.wtx[b] / f;
      }
      pts.push_back({static_cast<double>(f), w * (zero_phase_amplitude(taps, antisymmetric, f) - des)});
    }
  }
  std::stable_sort(pts.begin(), pts.end(), [](const Point& x, const Point& y) { return x.f < y.f; });
  return {antisymmetric, nfcns, pts};
}

}  // namespace

double max_weighted_error(const fir::DesignParams& p, const std::vector<double>& taps) {
  long double emax = 0.0L;
  for (const Point& q : weighted_error(p, taps).pts) emax = std::max(emax, std::fabs(q.e));
  return static_cast<double>(emax);
}

::testing::AssertionResult IsEquiripple(const fir::DesignParams& p, const std::vector<double>& taps,
                                        double dev, double rel_tol) {
  if (static_cast<int>(taps.size()) != p.nfilt || p.nfilt < 3) {
    return ::testing::AssertionFailure() << "taps.size() " << taps.size() << " does not match nfilt " << p.nfilt;
  }
  const Problem pr = weighted_error(p, taps);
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
