#include "firresp/band_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "firresp/response.h"

namespace firresp {

namespace {

constexpr double kSmallestSlope = 0.0001;  // slopes below this keep the plain weight
constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxDensity = 64;

// Longest alternating subsequence of the points with |E| >= level: the number of runs of equal
// sign among them, in frequency order.
int alternating_count(const std::vector<ErrorPoint>& e, double level) {
  int runs = 0, last = 0;
  for (const ErrorPoint& p : e) {
    if (std::fabs(p.error) < level || p.error == 0.0) continue;
    const int s = p.error > 0.0 ? 1 : -1;
    if (s != last) ++runs, last = s;
  }
  return runs;
}

// Largest change of A(f) that coefficient changes of at most deltas[n] can make.
double amplitude_bound(const std::vector<double>& deltas, bool antisymmetric, double f) {
  const size_t n = deltas.size();
  double sum = 0.0;
  for (size_t a = 0; a < n / 2; ++a) {
    const double arg = kTwoPi * f * 0.5 * static_cast<double>(n - 1 - 2 * a);
    sum += (deltas[a] + deltas[n - 1 - a]) * std::fabs(antisymmetric ? std::sin(arg) : std::cos(arg));
  }
  if (n % 2 == 1) sum += deltas[n / 2];
  return sum;
}

}  // namespace

BandPoints sample_points(const DesignReport& report, int n) {
  BandPoints at;
  const auto& bands = report.bands;
  for (size_t b = 0; b < bands.size(); ++b) {
    at.emplace_back(bands[b].lower, static_cast<int>(b));
    at.emplace_back(bands[b].upper, static_cast<int>(b));
  }
  for (int k = 0; k < n; ++k) {
    const double f = 0.5 * k / (n - 1);
    for (size_t b = 0; b < bands.size(); ++b) {
      if (f > bands[b].lower && f < bands[b].upper) {
        at.emplace_back(f, static_cast<int>(b));
        break;
      }
    }
  }
  std::stable_sort(at.begin(), at.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  at.erase(std::unique(at.begin(), at.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
           at.end());
  return at;
}

BandPoints design_grid(const DesignReport& report, int symmetry_case, int density) {
  const bool neg = symmetry_case >= 3;
  const int nfcns = basis_count(report.length, neg);
  const double delf = 0.5 / static_cast<double>(density * nfcns);
  BandPoints grid;
  const auto& bands = report.bands;
  for (size_t b = 0; b < bands.size(); ++b) {
    double f = bands[b].lower;
    if (b == 0 && neg && f < delf) f = delf;
    const double fup = bands[b].upper;
    for (;;) {
      grid.emplace_back(f, static_cast<int>(b));
      const double next = f + delf;
      if (next > fup) break;
      f = next;
    }
    grid.back().first = fup;
  }
  if ((symmetry_case == 2 || symmetry_case == 3) && grid.back().first > 0.5 - delf) grid.pop_back();
  return grid;
}

bool grid_holds_extremals(const DesignReport& report, const BandPoints& grid) {
  for (double x : report.extremal_frequencies) {
    bool found = false;
    for (const auto& g : grid) {
      if (std::fabs(g.first - x) <= 5.01e-8) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return !report.extremal_frequencies.empty();
}

int infer_grid_density(const DesignReport& report, int symmetry_case) {
  for (int density = 1; density <= kMaxDensity; ++density) {
    if (grid_holds_extremals(report, design_grid(report, symmetry_case, density))) return density;
  }
  return 0;
}

std::vector<ErrorPoint> weighted_error(const std::vector<double>& taps, const std::vector<double>& deltas,
                                       bool antisymmetric, const DesignReport& report, const BandPoints& at) {
  const double slope0 = slope_at_zero(taps);
  std::vector<ErrorPoint> e;
  e.reserve(at.size());
  for (const auto& [f, b] : at) {
    const ReportBand& band = report.bands[static_cast<size_t>(b)];
    const double a = amplitude(taps, antisymmetric, f);
    double bound = deltas.empty() ? 0.0 : amplitude_bound(deltas, antisymmetric, f);
    double err;
    if (report.type == FilterType::kDifferentiator && band.value >= kSmallestSlope) {
      if (f == 0.0) {
        err = band.weight * (slope0 - band.value);
        double s = 0.0;  // the same limit of the bound: 2pi sum delta_n |M - n|
        for (size_t n = 0; n < deltas.size(); ++n) {
          s += deltas[n] * std::fabs(0.5 * static_cast<double>(deltas.size() - 1) - static_cast<double>(n));
        }
        bound = std::fabs(band.weight) * kTwoPi * s;
      } else {
        err = band.weight / f * (a - band.value * f);
        bound *= std::fabs(band.weight / f);
      }
    } else {
      const double d = report.type == FilterType::kDifferentiator ? band.value * f : band.value;
      err = band.weight * (a - d);
      bound *= std::fabs(band.weight);
    }
    e.push_back({f, b, a, err, bound});
  }
  return e;
}

std::vector<BandResult> band_results(const std::vector<ErrorPoint>& e, size_t nbands) {
  std::vector<BandResult> r(nbands);
  for (const ErrorPoint& p : e) {
    BandResult& b = r[static_cast<size_t>(p.band)];
    if (std::fabs(p.error) > b.max_error) b.max_error = std::fabs(p.error), b.at = p.f;
  }
  return r;
}

int basis_count(int length, bool antisymmetric) {
  return length / 2 + ((length % 2 == 1 && !antisymmetric) ? 1 : 0);
}

Alternation check_alternation(const std::vector<ErrorPoint>& e, int required) {
  Alternation al;
  al.required = required;
  double bound = 0.0;
  for (const ErrorPoint& p : e) {
    al.max_error = std::max(al.max_error, std::fabs(p.error));
    bound = std::max(bound, p.bound);
  }
  al.tolerance = kRelativeTolerance * al.max_error + 2.0 * bound;
  al.reaching = alternating_count(e, al.max_error - al.tolerance);

  // The count only falls as the level rises: search the distinct |E| values for the largest
  // level that still leaves `required` alternating points.
  std::vector<double> levels;
  for (const ErrorPoint& p : e) {
    if (p.error != 0.0) levels.push_back(std::fabs(p.error));
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  size_t lo = 0, hi = levels.size();  // levels below lo pass; find the first that fails
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (alternating_count(e, levels[mid]) >= required) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  al.best_level = lo > 0 ? levels[lo - 1] : 0.0;
  al.ratio = al.best_level > 0.0 ? al.max_error / al.best_level : std::numeric_limits<double>::infinity();
  al.equiripple = al.reaching >= required;
  return al;
}

}  // namespace firresp
