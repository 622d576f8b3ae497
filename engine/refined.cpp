// The refined exchange (see refined.h). Each pass:
//   1. the level delta and the trial values y_k on the set: with barycentric weights w_k, a
//      polynomial of degree below the set's size minus one has sum w_k P(x_k) = 0, so
//      P(x_k) = des_k + (-1)^k delta / wt_k gives delta = -sum w_k des_k / sum (-1)^k w_k / wt_k;
//   2. the weighted error on the whole grid, and every local maximum of |E| refined between its
//      grid neighbours by golden-section search;
//   3. the new set: the maxima at least as large as |delta|, one per run of equal sign (the
//      largest), trimmed at the ends (the smaller end first, so the largest maximum stays) to
//      nfcns + 1 points. By de la Vallee Poussin |delta| grows until the largest error meets it.
// The pass whose largest error is smallest is kept; the coefficients are recovered from its
// interpolant by sampling it at the points f_j = j / (2 nfcns - 1), which are Chebyshev points in
// x, and an inverse cosine transform of that length (in two rounds, see recover()).
#include "engine/refined.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/amplitude.h"
#include "engine/classic.h"
#include "engine/constants.h"
#include "engine/design.h"
#include "engine/double_double.h"
#include "engine/elementary.h"
#include "engine/golden.h"
#include "engine/parallel.h"
#include "engine/precise_level.h"
#include "engine/refined_interpolation.h"
#include "engine/refined_problem.h"
#include "engine/unfold.h"

namespace fir {

namespace {

constexpr int kGoldenSteps = 16;           // bracket of two grid steps cut to 5e-4 of it
constexpr double kParabolic = 1e-8;        // levels above this of max |des wt|: peaks by parabolas,
constexpr int kParabolicFrom = 64;         // ... in designs of more terms than this (short ones: golden)
constexpr double kConverged = 1e-6;        // largest error within this of the level: done
constexpr double kAcceptable = 1e-4;       // ... within this when rounding ends the climb
constexpr double kStartConverged = 1e-2;   // ... and for the shorter design that gives a start,
constexpr int kStartPasses = 6;            // ... which stops after this many passes in any case
constexpr double kBelowLevel = 1e-9;       // a maximum this far below the level still counts,
constexpr double kNoise = 1e-13;           // ... and this far below, times the largest |des wt|
constexpr int kPreciseBits = 256;          // the levels of the long-double exchange (MPFR)
constexpr double kUnresolved = 1e-11;      // double levels below this of max |des wt|: unresolved
constexpr double kUnresolvedLong = 1e-18;  // ... and in long double
constexpr int kUnresolvedAfter = 3;        // ... once the start's first passes are behind
constexpr double kRecovered = 1e-9;        // a residual this far below the level needs no more rounds
constexpr double kDoubleCheck = 1e-4;      // the filter's error summed in double below this of the level
constexpr double kAgreement = 1e-3;        // the filter's own error within this of the deviation
constexpr double kFloorFactor = 1000.0;    // rounding at least 1e-3 of the error: at the floor
constexpr double kExact = 1e-3;            // an error this far below its rounding: an exact filter
constexpr int kFoldedFrom = 7;             // a symmetric Hilbert transformer this long is folded
constexpr int kPatience = 8;               // shorter lengths tried past the best of them

template <typename T>
struct Trial {
  std::vector<BasicPoint<T>> ref;
  std::vector<T> weight;
  SetValues<T> y;
  int dropped = 0;
  double level = 0.0;
  double largest = 0.0;
  std::vector<typename BasicRefinedWorkspace<T>::Extremum> chosen;
  double gap() const { return largest > 0.0 ? (largest - level) / largest : 0.0; }
};

template <typename T>
double error_at(const BasicPoint<T>& p, const Barycentric<T>& b) {
  return static_cast<double>(p.wt * (b.at(p) - p.des));
}

// The vertex of the parabola through (x0, e0), (x1, e1), (x2, e2); false where there is no
// maximum (not concave, or rounding) or it lies outside [lo, hi].
inline bool vertex(double x0, double e0, double x1, double e1, double x2, double e2, double lo, double hi, double& x) {
  const double p = (x1 - x0) * (e1 - e2);
  const double q = (x1 - x2) * (e1 - e0);
  const double den = p - q;
  // A maximum: e1 above the chord through its neighbours (den > 0 for x0 < x1 < x2).
  const double chord = e0 + (e2 - e0) * ((x1 - x0) / (x2 - x0));
  if (!(e1 > chord) || !(den != 0.0)) return false;
  x = x1 - 0.5 * ((x1 - x0) * p - (x1 - x2) * q) / den;
  return std::isfinite(x) && x > lo && x < hi;
}

// The largest of sign * E between the grid neighbours of point i of interval k, and the number of
// evaluations it took. Inside an interval, where a ripple spans many grid steps, the peak is near
// the vertex of the parabola through the grid point and its neighbours; three points a 256th of
// the bracket apart about that vertex and the vertex of their parabola then place it far closer
// than the level needs (four evaluations), where the level stands far above rounding. Where a
// parabola gives no maximum inside (band edges, a
// peak of another shape) or the two vertices disagree, golden-section search between the
// neighbours (18 more); every point evaluated is a candidate.
template <typename T>
typename BasicRefinedWorkspace<T>::Extremum refine(const RefinedProblem& prob, const BasicRefinedWorkspace<T>& ws,
                                                   const Barycentric<T>& bary, bool parabolic, int k, int i,
                                                   int& evaluations) {
  const BasicPoint<T>& g = ws.grid[static_cast<std::size_t>(i)];
  const double sign = ws.error[static_cast<std::size_t>(i)] >= 0.0 ? 1.0 : -1.0;
  const int first = ws.interval_start[static_cast<std::size_t>(k)];
  const int last = ws.interval_start[static_cast<std::size_t>(k) + 1] - 1;
  typename BasicRefinedWorkspace<T>::Extremum best{g.f, ws.error[static_cast<std::size_t>(i)], k};
  evaluations = 0;
  const double a = ws.grid[static_cast<std::size_t>(std::max(first, i - 1))].f;
  const double b = ws.grid[static_cast<std::size_t>(std::min(last, i + 1))].f;
  if (!(b > a)) return best;
  const auto at = [&](double f) {
    ++evaluations;
    return sign * error_at(prob.point_in<T>(f, k), bary);
  };
  // A point found inside counts when it beats the grid point by more than rounding: a maximum
  // at a band edge stays on the edge.
  const double margin = 1e-13 * std::fabs(best.e);
  const auto consider = [&](double x, double e) {
    if (sign * e > sign * best.e + margin) best = {x, e, k};
  };
  if (parabolic && i > first && i < last) {
    const double e0 = sign * ws.error[static_cast<std::size_t>(i) - 1];
    const double e1 = sign * best.e;
    const double e2 = sign * ws.error[static_cast<std::size_t>(i) + 1];
    double x = 0.0;
    if (vertex(a, e0, g.f, e1, b, e2, a, b, x)) {
      const double step = (b - a) / 256.0;
      const double xl = x - step;
      const double xr = x + step;
      if (xl > a && xr < b) {
        const double el = at(xl);
        const double em = at(x);
        const double er = at(xr);
        consider(xl, sign * el);
        consider(x, sign * em);
        consider(xr, sign * er);
        // The second vertex must fall within two such steps of the first: a peak the parabolas fit.
        // Otherwise (a sharp peak, as next to a band edge where the error climbs steeply, or
        // rounding where the level nears it) the first vertex may be far off: golden section.
        double x2 = 0.0;
        if (vertex(xl, el, x, em, xr, er, a, b, x2) && std::fabs(x2 - x) <= 2.0 * step) {
          consider(x2, sign * at(x2));
          return best;
        }
      }
    }
  }
  const GoldenPoints<double> found = golden_max<double>(at, a, b, kGoldenSteps);
  consider(found.x1, sign * found.g1);
  consider(found.x2, sign * found.g2);
  return best;
}

// The local maxima of |E| on the grid, each refined.
template <typename T>
void find_extrema(const RefinedProblem& prob, BasicRefinedWorkspace<T>& ws, const Barycentric<T>& bary, bool parabolic,
                  int threads) {
  std::vector<std::pair<int, int>> at;  // (interval, grid index)
  for (std::size_t k = 0; k + 1 < ws.interval_start.size(); ++k) {
    const int first = ws.interval_start[k];
    const int last = ws.interval_start[k + 1] - 1;
    for (int i = first; i <= last; ++i) {
      const double e = ws.error[static_cast<std::size_t>(i)];
      const double s = e >= 0.0 ? 1.0 : -1.0;
      const bool left = i == first || s * e >= s * ws.error[static_cast<std::size_t>(i) - 1];
      const bool right = i == last || s * e >= s * ws.error[static_cast<std::size_t>(i) + 1];
      if (left && right) at.push_back({static_cast<int>(k), i});
    }
  }
  ws.extrema.resize(at.size());
  std::vector<int> count(at.size(), 0);
  parallel_for(static_cast<int>(at.size()), threads, [&](int b, int e) {
    for (int j = b; j < e; ++j) {
      ws.extrema[static_cast<std::size_t>(j)] =
          refine(prob, ws, bary, parabolic, at[static_cast<std::size_t>(j)].first,
                 at[static_cast<std::size_t>(j)].second, count[static_cast<std::size_t>(j)]);
    }
  });
  for (const int c : count) ws.evaluations += c;
}

// The new extremal set from the maxima at least `floor` in size; false if they do not alternate
// at enough points.
template <typename T>
bool choose(const BasicRefinedWorkspace<T>& ws, double floor, int size,
            std::vector<typename BasicRefinedWorkspace<T>::Extremum>& out) {
  out.clear();
  for (const typename BasicRefinedWorkspace<T>::Extremum& x : ws.extrema) {
    if (std::fabs(x.e) < floor) continue;
    // One per run of equal sign; and one per frequency, where touching bands meet.
    if (!out.empty() && ((out.back().e >= 0.0) == (x.e >= 0.0) || out.back().f == x.f)) {
      if (std::fabs(x.e) > std::fabs(out.back().e)) out.back() = x;
      continue;
    }
    out.push_back(x);
  }
  if (static_cast<int>(out.size()) < size) return false;
  std::size_t lo = 0;
  std::size_t hi = out.size();
  while (static_cast<int>(hi - lo) > size) {
    if (std::fabs(out[lo].e) < std::fabs(out[hi - 1].e)) {
      ++lo;
    } else {
      --hi;
    }
  }
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(hi), out.end());
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(lo));
  return true;
}

// alpha[1..n] += the cosine series of the interpolant of (t.ref, y): its samples at
// f_j = j / (2n - 1), j = 0..n-1, and the inverse cosine transform of that length.
template <typename T>
void add_series(const Trial<T>& t, const SetValues<T>& y, int n, const std::vector<T>& cosine, std::vector<T>& alpha,
                int threads) {
  const int cn = 2 * n - 1;
  std::vector<T> a(static_cast<std::size_t>(n));
  parallel_for(n, threads, [&](int b, int e) {
    for (int j = b; j < e; ++j) {
      BasicPoint<T> p;
      p.f = static_cast<double>(j) / cn;
      set_angles(p);
      a[static_cast<std::size_t>(j)] = interpolate_anywhere(p, t.ref, t.weight, t.dropped, y);
    }
  });
  parallel_for(n, threads, [&](int b, int e) {
    for (int j = b; j < e; ++j) {
      T sum = 0.0;
      for (int k = 1; k < n; ++k) {
        sum += a[static_cast<std::size_t>(k)] * cosine[static_cast<std::size_t>((static_cast<long long>(k) * j) % cn)];
      }
      const T v = T(2) * sum + a[0];
      alpha[static_cast<std::size_t>(j) + 1] += j == 0 ? v / static_cast<T>(cn) : v * (T(2) / static_cast<T>(cn));
    }
  });
}

// sum_{j=1..n} alpha_j cos(2 pi (j - 1) f) in long double, by Clenshaw's recurrence in
// Reinsch's form (rounding near n eps sum |alpha| also where f nears 0 or 0.5); s = sin(pi f),
// c = cos(pi f).
template <typename T>
long double series_at(const std::vector<T>& alpha, int n, long double s, long double c) {
  const bool upper = c >= s;  // cos(2 pi f) >= 0
  const long double lambda = upper ? -4.0L * s * s : 4.0L * c * c;
  long double d, y1;
  reinsch_sums<1>(alpha.data() + 1, static_cast<std::size_t>(n), &lambda, upper, &d, &y1);
  return d - 0.5L * lambda * y1;
}

// The same in double-double (the same digits on every platform). Its rounding is that of the
// terms' magnitudes, like the recurrence's own, so the sums need not be the careful ones.
inline DoubleDouble add_terms(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = dd::two_sum(a.hi, b.hi);
  s.lo += a.lo + b.lo;
  return dd::quick_two_sum(s.hi, s.lo);
}

// L sums side by side (the same operations in each lane as alone, so the same doubles), all of
// one form of the recurrence; lambda = -4 s^2 (upper) or 4 c^2, exact in double-double.
template <std::size_t L>
void series_lanes(const std::vector<double>& alpha, int n, const DoubleDouble* lambda, bool upper, DoubleDouble* out) {
  DoubleDouble d[L], y[L], y1[L];
  const double* b = alpha.data() + 1;
  if (upper) {
    for (std::size_t k = static_cast<std::size_t>(n); k-- > 0;) {
      for (std::size_t l = 0; l < L; ++l) {
        y1[l] = y[l];
        d[l] = add_terms(add_terms(d[l], lambda[l] * y1[l]), b[k]);
        y[l] = add_terms(y1[l], d[l]);
      }
    }
  } else {
    for (std::size_t k = static_cast<std::size_t>(n); k-- > 0;) {
      for (std::size_t l = 0; l < L; ++l) {
        y1[l] = y[l];
        d[l] = add_terms(add_terms(b[k], lambda[l] * y1[l]), -d[l]);
        y[l] = add_terms(d[l], -y1[l]);
      }
    }
  }
  for (std::size_t l = 0; l < L; ++l) {
    out[l] = add_terms(d[l], DoubleDouble(-0.5 * lambda[l].hi, -0.5 * lambda[l].lo) * y1[l]);
  }
}

bool upper_form(const RefinedPoint& p) { return p.c >= p.s; }  // cos(2 pi f) >= 0

DoubleDouble lambda_of(const RefinedPoint& p) {
  const bool upper = upper_form(p);
  const DoubleDouble sq = upper ? dd::two_prod(p.s, p.s) : dd::two_prod(p.c, p.c);
  const double scale = upper ? -4.0 : 4.0;
  return {scale * sq.hi, scale * sq.lo};
}

// out[k] = y_k - series at ref[k] for k in [first, last), four sums at a time where four
// neighbours take the same form.
void residuals(const Trial<double>& t, const std::vector<double>& alpha, int n, std::size_t first, std::size_t last,
               std::vector<DoubleDouble>& out) {
  constexpr std::size_t kLanes = 4;
  std::size_t k = first;
  while (k < last) {
    const bool upper = upper_form(t.ref[k]);
    std::size_t m = 1;
    if (k + kLanes <= last) {
      m = kLanes;
      for (std::size_t l = 1; l < kLanes; ++l) {
        if (upper_form(t.ref[k + l]) != upper) m = 1;
      }
    }
    DoubleDouble lambda[kLanes], sum[kLanes];
    for (std::size_t l = 0; l < m; ++l) lambda[l] = lambda_of(t.ref[k + l]);
    if (m == kLanes) {
      series_lanes<kLanes>(alpha, n, lambda, upper, sum);
    } else {
      series_lanes<1>(alpha, n, lambda, upper, sum);
    }
    for (std::size_t l = 0; l < m; ++l) out[k + l] = dd::two_sum(t.y.hi[k + l], t.y.lo[k + l]) - sum[l];
    k += m;
  }
}

// The cosine series alpha[1..n] of the interpolant of `t`. Samples inside a transition band are
// ill-conditioned (no point of the set is near, and the interpolant there hangs on every digit
// of the weights): their rounding reaches the series, and so the bands. Hence rounds of
// iterative refinement on what the series still misses at the set, y - series (summed in long
// double): that residual is smaller each round by the factor of the samples' rounding, as long
// as the amplification in the transition bands leaves that factor below one. Rounds stop when
// the residual no longer halves, or is far below the level; the best series is kept.
template <typename T>
void recover(const Trial<T>& t, int n, std::vector<T>& alpha, int threads) {
  constexpr int kMaxRounds = 40;
  const int cn = 2 * n - 1;
  std::vector<T> cosine(static_cast<std::size_t>(cn));
  for (int m = 0; m < cn; ++m) {
    if constexpr (std::is_same_v<T, double>) {
      cosine[static_cast<std::size_t>(m)] = math::cos_pi(2.0 * static_cast<double>(m) / static_cast<double>(cn));
    } else {
      cosine[static_cast<std::size_t>(m)] = std::cos(T(2) * pi_of<T>() * static_cast<T>(m) / static_cast<T>(cn));
    }
  }
  alpha.assign(static_cast<std::size_t>(n) + 3, T(0));
  add_series(t, t.y, n, cosine, alpha, threads);
  SetValues<T> residual;
  residual.resize(t.ref.size());
  // The residual in an arithmetic finer than T's: double-double for double, long double for
  // long double.
  using Fine = std::conditional_t<std::is_same_v<T, double>, DoubleDouble, long double>;
  std::vector<Fine> r(t.ref.size());
  std::vector<T> kept = alpha;
  T kept_size = -1.0;
  for (int round = 1; round <= kMaxRounds; ++round) {
    parallel_for(static_cast<int>(t.ref.size()), threads, [&](int b, int e) {
      if constexpr (std::is_same_v<T, double>) {
        residuals(t, alpha, n, static_cast<std::size_t>(b), static_cast<std::size_t>(e), r);
      } else {
        for (std::size_t k = static_cast<std::size_t>(b); k < static_cast<std::size_t>(e); ++k) {
          r[k] = static_cast<long double>(t.y.hi[k]) + t.y.lo[k] - series_at(alpha, n, t.ref[k].s, t.ref[k].c);
        }
      }
    });
    T size = 0.0;
    for (std::size_t k = 0; k < t.ref.size(); ++k) {
      residual.assign(k, r[k]);
      if constexpr (std::is_same_v<T, double>) {
        size = std::max(size, std::fabs(r[k].hi * t.ref[k].wt));  // as a weighted error
      } else {
        size = std::max(size, std::fabs(r[k] * t.ref[k].wt));
      }
    }
    if (kept_size >= 0.0 && !(size < kept_size)) break;  // worse: keep the last series
    const bool halved = kept_size < 0.0 || size <= T(0.5) * kept_size;
    kept = alpha;
    kept_size = size;
    if (!halved || size <= kRecovered * t.level) break;
    add_series(t, residual, n, cosine, alpha, threads);
  }
  alpha.swap(kept);
}

// The level of the set `ref` with barycentric weights w (any common scale), and the trial values
// y_k = des_k + (-1)^k delta / wt_k, in double-double: delta = -sum w_k des_k / sum (-1)^k w_k / wt_k
// cancels, the more the longer the design.
template <typename W>
DoubleDouble set_level(const std::vector<RefinedPoint>& ref, const std::vector<W>& w, SetValues<double>& y) {
  DoubleDouble num, den;
  for (std::size_t k = 0; k < ref.size(); ++k) {
    const DoubleDouble wk = w[k];
    num += wk * DoubleDouble(ref[k].des);
    den += (k % 2 == 0 ? wk : -wk) / DoubleDouble(ref[k].wt);
  }
  const DoubleDouble delta = -(num / den);
  y.resize(ref.size());
  for (std::size_t k = 0; k < ref.size(); ++k) {
    y.assign(k, DoubleDouble(ref[k].des) + (k % 2 == 0 ? delta : -delta) / DoubleDouble(ref[k].wt));
  }
  return delta;
}

// The exchange on `prob` from the set in ws.ref. Returns how it ended; `best` is the pass whose
// largest error was smallest (have_best false if no pass gave a usable set).
template <typename T>
Stop exchange(const RefinedProblem& prob, BasicRefinedWorkspace<T>& ws, Progress* progress,
              const RefinedOptions& options, Trial<T>& best, bool& have_best, int& passes,
              double converged = kConverged) {
  using Extremum = typename BasicRefinedWorkspace<T>::Extremum;
  const int n = prob.nfcns();
  const int ngrid = static_cast<int>(ws.grid.size());
  ws.error.assign(static_cast<std::size_t>(ngrid), 0.0);
  double noise = 0.0;
  for (const BasicPoint<T>& p : ws.grid) noise = std::max(noise, static_cast<double>(std::fabs(p.des * p.wt)));
  const double scale = noise;
  // The noise scales with the arithmetic's unit roundoff (long double: 2^11 times finer).
  noise *= kNoise * static_cast<double>(std::numeric_limits<T>::epsilon() / std::numeric_limits<double>::epsilon());

  have_best = false;
  double previous = -1.0;
  std::vector<Extremum> merged;
  Barycentric<T> bary;
  for (int pass = 1; pass <= options.max_passes; ++pass) {
    passes = pass;
    if (progress != nullptr) progress->pass(pass);
    double delta = 0.0;
    if constexpr (std::is_same_v<T, long double>) {
      long double delta_l = 0.0L;
      if (!precise_level(ws.ref, kPreciseBits, ws.weight, ws.dropped, delta_l, ws.y)) return Stop::kDeviationFell;
      delta = static_cast<double>(delta_l);
    } else {
      if (!barycentric_weights(ws.ref, ws.weight, ws.dropped, options.threads)) return Stop::kDeviationFell;
      const DoubleDouble level_dd = set_level(ws.ref, ws.weight, ws.y);
      delta = level_dd.hi;
    }
    const int dropped = ws.dropped;
    const double level = std::fabs(delta);

    // Parabolas only where the level stands far above the rounding of E (in double; the
    // long-double exchange works near the floor), where rounding would move their vertices; and
    // only in long designs, where they pay (a short design keeps golden section's last digits).
    // There too the values' remainders, below the rounding of E, are left out of its sums.
    const bool parabolic = std::is_same_v<T, double> && n > kParabolicFrom && level >= kParabolic * scale;
    bary.assign(ws.ref, ws.weight, ws.y, !parabolic);
    parallel_for(ngrid, options.threads, [&](int b, int e) {
      for (int i = b; i < e; ++i)
        ws.error[static_cast<std::size_t>(i)] = error_at(ws.grid[static_cast<std::size_t>(i)], bary);
    });
    find_extrema(prob, ws, bary, parabolic, options.threads);
    ws.evaluations += ngrid;
    double largest = 0.0;
    for (const Extremum& x : ws.extrema) largest = std::max(largest, std::fabs(x.e));
    if (!std::isfinite(level) || !std::isfinite(largest)) return Stop::kDeviationFell;
    if (progress != nullptr) progress->level(pass, largest);

    // This pass's interpolant as the answer so far, with `set` as its extremal frequencies.
    const auto keep = [&](const std::vector<Extremum>& set) {
      best.ref = ws.ref;
      best.weight = ws.weight;
      best.y = ws.y;
      best.dropped = dropped;
      best.level = level;
      best.largest = largest;
      best.chosen = set;
      have_best = true;
    };
    std::vector<Extremum> current;
    for (const BasicPoint<T>& p : ws.ref) current.push_back({p.f, 0.0, 0});
    if (largest <= noise) {
      keep(current);  // met to rounding everywhere: an exact design
      return Stop::kConverged;
    }
    // A level this far down is not resolved (in double it cancels to about this much of the
    // largest |des wt|; in long double the evaluation on the grid does): climbing on would be
    // climbing on rounding. In double the long-double exchange takes over; in long double the
    // shorter designs do.
    if (pass >= kUnresolvedAfter && level < (std::is_same_v<T, double> ? kUnresolved : kUnresolvedLong) * scale) {
      return Stop::kDeviationFell;
    }
    // The set itself joins the candidates, E = (-1)^k delta there: the candidates then alternate
    // at n + 1 points at least, each at least the level in size, even where the maxima found on
    // the grid leave a sign run out (a trial far from the optimum, or rounding), so that the
    // level can only grow (de la Vallee Poussin).
    merged.clear();
    std::size_t next = 0;
    for (int k = 0; k <= n; ++k) {
      const double f = ws.ref[static_cast<std::size_t>(k)].f;
      while (next < ws.extrema.size() && ws.extrema[next].f <= f) merged.push_back(ws.extrema[next++]);
      merged.push_back({f, k % 2 == 0 ? delta : -delta, ws.ref_interval[static_cast<std::size_t>(k)]});
    }
    while (next < ws.extrema.size()) merged.push_back(ws.extrema[next++]);
    ws.extrema.swap(merged);
    // Near the set, E is the small difference of P and des: its rounding is relative to
    // |des wt|, not to the level, so the floor allows for both.
    const bool chosen =
        choose(ws, level * (1.0 - kBelowLevel) - noise, n + 1, ws.chosen) || choose(ws, 0.0, n + 1, ws.chosen);
    const double gap = largest > 0.0 ? (largest - level) / largest : 0.0;
    // The best filter so far is the one whose largest error is smallest: where rounding takes
    // over, later passes can run away with a level and an error that agree with each other.
    if (chosen && (!have_best || largest < best.largest)) keep(ws.chosen);
    // No alternating set to go on with (bands that touch with two values at one frequency ask
    // the impossible there): this pass's filter is the answer, flagged as not converged.
    if (!chosen && !have_best) keep(current);
    if (chosen && gap <= converged) return Stop::kConverged;
    if (!chosen || level < previous) return Stop::kDeviationFell;
    // The same set again: the rest of the gap is below what the evaluation resolves.
    bool same = true;
    for (int k = 0; k <= n && same; ++k)
      same = ws.chosen[static_cast<std::size_t>(k)].f == ws.ref[static_cast<std::size_t>(k)].f;
    if (same) return gap <= kAcceptable ? Stop::kConverged : Stop::kDeviationFell;
    previous = level;
    for (int k = 0; k <= n; ++k) {
      const Extremum& x = ws.chosen[static_cast<std::size_t>(k)];
      ws.ref[static_cast<std::size_t>(k)] = prob.point_in<T>(x.f, x.interval);
      ws.ref_interval[static_cast<std::size_t>(k)] = x.interval;
    }
  }
  return Stop::kPassLimit;
}

// The grid's frequencies once each, ascending: where bands touch, the grid holds the shared
// frequency twice (once per band), but an extremal set cannot.
template <typename T>
std::vector<double> distinct_frequencies(const BasicRefinedWorkspace<T>& ws) {
  std::vector<double> fs;
  for (const BasicPoint<T>& p : ws.grid) {
    if (fs.empty() || p.f > fs.back()) fs.push_back(p.f);
  }
  return fs;
}

// Fractional index of f among the ascending frequencies fs (gaps between bands take no room).
double position(const std::vector<double>& fs, double f) {
  const auto above = std::upper_bound(fs.begin(), fs.end(), f);
  if (above == fs.begin()) return 0.0;
  if (above == fs.end()) return static_cast<double>(fs.size() - 1);
  const std::size_t i = static_cast<std::size_t>(above - fs.begin()) - 1;
  return static_cast<double>(i) + (f - fs[i]) / (fs[i + 1] - fs[i]);
}

// The set of n + 1 grid frequencies at the positions of `freqs` (m + 1 of them, interpolated
// to n + 1 by position when m != n), rounded to grid points and made strictly increasing.
template <typename T>
void set_near(const RefinedProblem& prob, BasicRefinedWorkspace<T>& ws, const std::vector<double>& freqs, int n) {
  const std::vector<double> fs = distinct_frequencies(ws);
  const long long count = static_cast<long long>(fs.size());
  const int m = static_cast<int>(freqs.size()) - 1;
  std::vector<double> u;
  for (const double f : freqs) u.push_back(position(fs, f));
  std::vector<long long> idx(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) {
    const double pos = m > 0 ? static_cast<double>(k) * m / n : 0.0;
    const int i = std::max(0, std::min(m - 1, static_cast<int>(pos)));
    const double at = m > 0 ? u[static_cast<std::size_t>(i)] +
                                  (pos - i) * (u[static_cast<std::size_t>(i) + 1] - u[static_cast<std::size_t>(i)])
                            : 0.0;
    idx[static_cast<std::size_t>(k)] = std::llround(at);
  }
  for (int k = 0; k <= n; ++k) {
    const long long low = k == 0 ? 0 : idx[static_cast<std::size_t>(k) - 1] + 1;
    idx[static_cast<std::size_t>(k)] = std::max(idx[static_cast<std::size_t>(k)], low);
  }
  for (int k = n; k >= 0; --k) {
    const long long high = k == n ? count - 1 : idx[static_cast<std::size_t>(k) + 1] - 1;
    idx[static_cast<std::size_t>(k)] = std::min(idx[static_cast<std::size_t>(k)], high);
  }
  ws.ref.resize(static_cast<std::size_t>(n) + 1);
  ws.ref_interval.resize(static_cast<std::size_t>(n) + 1);
  std::size_t g = 0;
  for (int k = 0; k <= n; ++k) {
    const double f = fs[static_cast<std::size_t>(idx[static_cast<std::size_t>(k)])];
    while (ws.grid[g].f != f) ++g;  // the first grid point at f, and the interval it is in
    int interval = 0;
    while (ws.interval_start[static_cast<std::size_t>(interval) + 1] <= static_cast<int>(g)) ++interval;
    ws.ref[static_cast<std::size_t>(k)] = prob.point_in<T>(f, interval);
    ws.ref_interval[static_cast<std::size_t>(k)] = interval;
  }
}

// The extremal set `set` (of a shorter design, ascending, each point with its interval) spread to
// n + 1 points: each interval keeps its share of the points, and within it the points are
// interpolated in the angle phi of x = cos 2 pi f over the interval's range of x, in which the
// extremal points of a Chebyshev polynomial are evenly spaced: they crowd towards the edges of a
// band as 1 / n^2, which interpolation in f would miss by a factor of two at every halving.
std::vector<double> spread(const RefinedProblem& prob, const std::vector<RefinedWorkspace::Extremum>& set, int n) {
  const std::vector<RefinedProblem::Interval>& iv = prob.intervals();
  std::vector<std::vector<double>> in(iv.size());
  for (const RefinedWorkspace::Extremum& x : set) in[static_cast<std::size_t>(x.interval)].push_back(x.f);
  const double m = static_cast<double>(set.size());
  std::vector<int> count(iv.size());
  std::vector<std::pair<double, std::size_t>> rest;
  int total = 0;
  for (std::size_t j = 0; j < iv.size(); ++j) {
    const double share = static_cast<double>(in[j].size()) * (n + 1) / m;
    count[j] = in[j].empty() ? 0 : std::max(1, static_cast<int>(share));
    total += count[j];
    if (!in[j].empty()) rest.push_back({share - count[j], j});
  }
  // Equal remainders in the order of the intervals: std::sort keeps no order among equals, and
  // C++ libraries differ in the one they leave.
  std::sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) {
    return a.first > b.first || (a.first == b.first && a.second < b.second);
  });
  for (std::size_t r = 0; total < n + 1 && !rest.empty(); r = (r + 1) % rest.size(), ++total) ++count[rest[r].second];
  std::vector<double> out;
  for (std::size_t j = 0; j < iv.size(); ++j) {
    if (in[j].empty()) continue;
    const double xa = math::cos_pi(2.0 * iv[j].hi);
    const double xb = math::cos_pi(2.0 * iv[j].lo);
    const auto phi = [&](double f) {
      const double t = (2.0 * math::cos_pi(2.0 * f) - xa - xb) / (xb - xa);
      return math::acos(std::max(-1.0, std::min(1.0, t)));
    };
    const auto back = [&](double p) {
      const double x = 0.5 * ((xb - xa) * math::cos(p) + xa + xb);
      return std::min(iv[j].hi, std::max(iv[j].lo, math::acos(std::max(-1.0, std::min(1.0, x))) / kTwoPi));
    };
    const std::size_t c0 = in[j].size();
    const int c = count[j];
    if (!(xb > xa) || c0 == 1 || c == 1) {
      for (int i = 0; i < c; ++i) out.push_back(in[j][std::min(c0 - 1, static_cast<std::size_t>(i))]);
      continue;
    }
    // phi falls as f rises; the points stay ascending in f.
    for (int i = 0; i < c; ++i) {
      const double at = static_cast<double>(i) * static_cast<double>(c0 - 1) / (c - 1);
      const std::size_t lo = std::min(c0 - 2, static_cast<std::size_t>(at));
      const double p = phi(in[j][lo]) + (at - static_cast<double>(lo)) * (phi(in[j][lo + 1]) - phi(in[j][lo]));
      out.push_back(back(p));
    }
  }
  return out;
}

constexpr int kDirectStart = 64;  // up to this many terms the start comes from the console's exchange
constexpr int kHalvingFrom = 8;   // above this many terms a start can come from half the length

// The initial set of `prob`, as frequencies for set_near. A short design starts from the
// extremal set of the console's exchange on its grid (or, where that refuses, from points spread
// evenly over the grid). A long design first solves the problem at about half its length
// (recursively, to within 1e-2 of its level or for six passes: a start needs no more, and where
// the shorter design crawls towards its own optimum its later passes made no better start: the
// 1023-tap bandpass of the benchmark took 23 passes from all 42 of its 511-tap start, 13 from
// six) and spreads that extremal set to its own size band by band (spread): the extrema of the
// optimum move little with the length, while an even spread leaves the first levels lost in
// rounding.
std::vector<double> initial_set(const Requirements& req, const RefinedProblem& prob, RefinedWorkspace& ws,
                                const RefinedOptions& options) {
  const int n = prob.nfcns();
  std::vector<double> start;
  bool direct = false;
  if (n <= kDirectStart) {
    Workspace classic(req);
    const Result c = design_classic(req, classic);
    // A set the console's exchange did not converge on (lost in rounding) is a poor start.
    direct = c.designed() && c.stop == Stop::kConverged;
    if (direct) start.assign(c.extremal_frequencies.begin(), c.extremal_frequencies.end());
  }
  if (!direct && n > kHalvingFrom) {
    Requirements half = req;
    half.taps = req.taps - 2 * (n - n / 2);  // the same parity: the same symmetry case
    const RefinedProblem sub(half, req.grid_density);
    RefinedWorkspace sws;
    sub.lay_grid(sws);
    if (static_cast<int>(distinct_frequencies(sws).size()) > sub.nfcns()) {
      set_near(sub, sws, initial_set(half, sub, sws, options), sub.nfcns());
      Trial<double> t;
      bool have = false;
      int passes = 0;
      RefinedOptions start_options = options;
      start_options.max_passes = std::min(options.max_passes, kStartPasses);
      exchange(sub, sws, nullptr, start_options, t, have, passes, kStartConverged);
      ws.evaluations += sws.evaluations;
      if (have && sub.intervals().size() == prob.intervals().size()) {
        start = spread(prob, t.chosen, n);
      } else if (have) {
        for (const RefinedWorkspace::Extremum& x : t.chosen) start.push_back(x.f);
      }
    }
  }
  if (start.size() < 2) {
    // An even spread over the grid.
    start.clear();
    const std::vector<double> fs = distinct_frequencies(ws);
    for (int k = 0; k <= n; ++k) {
      start.push_back(
          fs[static_cast<std::size_t>(static_cast<long long>(k) * (static_cast<long long>(fs.size()) - 1) / n)]);
    }
  }
  return start;
}

// One run of the exchange in the arithmetic T from the set at `start`, its best pass recovered
// into taps (rounded to double once, at the end).
struct Run {
  bool have = false;
  Stop stop = Stop::kConverged;
  int passes = 0;
  double dev = 0.0;       // the best pass's largest error of its interpolant
  std::vector<double> h;  // h[1..n], index from 1
  std::vector<double> taps;
  std::vector<double> extremal;
};

// The trial values of the chosen set again from a level formed with double-double weights. The
// level cancels massively (see precise_level.h): with double weights it is off by some 1e-5 of
// itself in long designs, the values at the set then ask for a little more than nfcns
// coefficients can give, and the filter misses the level by that much. Double-double weights
// cost O(n^2), once.
void polish_level(Trial<double>& t, int threads) {
  const std::size_t size = t.ref.size();
  // d(k, j) = s_k^2 - s_j^2 = c_j^2 - c_k^2 (x = cos 2 pi f = 1 - 2 s^2 = 2 c^2 - 1): the squares
  // whose difference keeps its digits, s^2 where both points lie below f = 1/4 (s small), c^2
  // otherwise (c small near 1/2).
  std::vector<DoubleDouble> s2(size), c2(size), w(size);
  for (std::size_t k = 0; k < size; ++k) {
    DoubleDouble s, c;
    math::sin_cos_pi(t.ref[k].f, s, c);
    s2[k] = s * s;
    c2[k] = c * c;
  }
  // w_k = 1 / prod_{j != k} d(k, j), the product kept as m 2^e (see barycentric_weights).
  std::vector<long> ex(size);
  parallel_for(static_cast<int>(size), threads, [&](int b, int e) {
    for (std::size_t k = static_cast<std::size_t>(b); k < static_cast<std::size_t>(e); ++k) {
      ScaledProduct<DoubleDouble> p;
      for (std::size_t j = 0; j < size; ++j) {
        if (j == k) continue;
        const bool low = t.ref[k].f <= 0.25 && t.ref[j].f <= 0.25;
        p.times(low ? s2[k] - s2[j] : c2[j] - c2[k]);
      }
      p.normalise();
      w[k] = p.m.hi == 0.0 ? DoubleDouble(0.0) : DoubleDouble(1.0) / p.m;
      ex[k] = -p.e;
    }
  });
  long top = std::numeric_limits<long>::min();
  for (std::size_t k = 0; k < size; ++k) {
    if (w[k].hi == 0.0) return;  // two points coincide
    top = std::max(top, ex[k]);
  }
  for (std::size_t k = 0; k < size; ++k) w[k] = ldexp(w[k], static_cast<int>(ex[k] - top));
  SetValues<double> y;
  const DoubleDouble delta = set_level(t.ref, w, y);
  if (!std::isfinite(delta.hi)) return;
  t.y = y;
}

template <typename T>
Run run_exchange(const Requirements& req, const RefinedProblem& prob, BasicRefinedWorkspace<T>& ws,
                 const std::vector<double>& start, Progress* progress, const RefinedOptions& options) {
  const int n = prob.nfcns();
  Run run;
  set_near(prob, ws, start, n);
  Trial<T> best;
  run.stop = exchange(prob, ws, progress, options, best, run.have, run.passes);
  if (!run.have) return run;
  // Rounding may end the climb a little short of the level; that is still the optimum.
  if (run.stop != Stop::kConverged && best.gap() <= kAcceptable) run.stop = Stop::kConverged;
  if constexpr (std::is_same_v<T, double>) polish_level(best, options.threads);
  std::vector<T> alpha;
  recover(best, n, alpha, options.threads);
  std::vector<T> h(static_cast<std::size_t>(n) + 2, T(0));
  unfold(n, alpha.data(), prob.symmetry(), h.data());
  run.h.assign(h.begin(), h.end());
  run.taps.assign(static_cast<std::size_t>(req.taps), 0.0);
  mirror(prob.symmetry(), run.h.data(), req.taps, run.taps.data());
  for (const auto& x : best.chosen) run.extremal.push_back(x.f);
  run.dev = best.largest;
  return run;
}

// What the filter itself does: its largest weighted error over the problem's intervals, from its
// taps summed in T (on the grid, every local maximum refined between its neighbours), and the
// scale of double rounding in it: the taps rounded to double move the amplitude by at most
// 2^-53 sum |b_j| (2^-53 sum |b_j| 2 pi (j + o) f where the error is weighted by 1/f), times the
// weight; twice that allows for the one rounding more of the unfolding.
struct FilterCheck {
  double error = 0.0;
  double rounding = 0.0;
};

template <typename T>
double filter_error(const Requirements& req, const RefinedProblem& prob, const RefinedWorkspace& ws,
                    const std::vector<double>& taps, int threads) {
  const Amplitude<T> amp(taps, prob.symmetry().neg == 1);
  // The weighted error at f in interval k, given the amplitude a there.
  const auto error = [&](double f, int k, T a) -> T {
    const RefinedProblem::Interval& iv = prob.intervals()[static_cast<std::size_t>(k)];
    if (f == 0.0 && iv.limit_at_zero) return band_weight(iv.band, 0.0) * (amp.slope_at_zero() - iv.band.value);
    double des = 0.0, wt = 0.0;
    bool at_zero = false;
    band_target(req.type, iv.band, f, des, wt, at_zero);
    return static_cast<T>(wt) * (a - static_cast<T>(des));
  };
  const int ngrid = static_cast<int>(ws.grid.size());
  std::vector<T> e(static_cast<std::size_t>(ngrid));
  std::vector<int> interval(static_cast<std::size_t>(ngrid));
  std::vector<double> fs(static_cast<std::size_t>(ngrid));
  for (std::size_t k = 0; k + 1 < ws.interval_start.size(); ++k) {
    for (int i = ws.interval_start[k]; i < ws.interval_start[k + 1]; ++i)
      interval[static_cast<std::size_t>(i)] = static_cast<int>(k);
  }
  for (std::size_t i = 0; i < fs.size(); ++i) fs[i] = ws.grid[i].f;
  std::vector<T> amplitude(static_cast<std::size_t>(ngrid));
  parallel_for(ngrid, threads, [&](int b, int end) {
    amp.at(fs.data() + b, amplitude.data() + b, static_cast<std::size_t>(end - b));
    for (int i = b; i < end; ++i) {
      const std::size_t u = static_cast<std::size_t>(i);
      e[u] = error(fs[u], interval[u], amplitude[u]);
    }
  });
  std::vector<int> peaks;
  T worst = 0.0;
  for (int i = 0; i < ngrid; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    const int k = interval[u];
    const T sg = e[u] >= T(0) ? T(1) : T(-1);
    worst = std::max(worst, sg * e[u]);
    if (!(sg * e[u] == sg * e[u])) worst = e[u];  // NaN
    const bool left = i == ws.interval_start[static_cast<std::size_t>(k)] || sg * e[u] >= sg * e[u - 1];
    const bool right = i + 1 == ws.interval_start[static_cast<std::size_t>(k) + 1] || sg * e[u] >= sg * e[u + 1];
    if (left && right) peaks.push_back(i);
  }
  // Between grid points a peak rises a few percent at most above its grid value (a ripple spans
  // many grid steps): only the peaks within half of the largest can hold the maximum. Each is
  // refined between its grid neighbours (peaks at an interval's end keep their grid value).
  const auto bracket = [&](int i) {
    const int k = interval[static_cast<std::size_t>(i)];
    const int first = ws.interval_start[static_cast<std::size_t>(k)];
    const int last = ws.interval_start[static_cast<std::size_t>(k) + 1] - 1;
    return std::make_pair(fs[static_cast<std::size_t>(std::max(first, i - 1))],
                          fs[static_cast<std::size_t>(std::min(last, i + 1))]);
  };
  peaks.erase(std::remove_if(peaks.begin(), peaks.end(),
                             [&](int i) {
                               const auto [a, c] = bracket(i);
                               return std::fabs(e[static_cast<std::size_t>(i)]) < T(0.5) * worst || !(c > a);
                             }),
              peaks.end());
  const std::size_t count = peaks.size();
  std::vector<double> lo(count), hi(count);
  std::vector<T> sign(count);
  for (std::size_t j = 0; j < count; ++j) {
    sign[j] = e[static_cast<std::size_t>(peaks[j])] >= T(0) ? T(1) : T(-1);
    std::tie(lo[j], hi[j]) = bracket(peaks[j]);
  }
  std::vector<GoldenPoints<T>> found(count);
  parallel_for(static_cast<int>(count), threads, [&](int b, int end) {
    const auto g = [&](const double* x, T* v, std::size_t first, std::size_t m) {
      T a[kGoldenBlock];
      amp.at(x, a, m);
      for (std::size_t j = 0; j < m; ++j) {
        const std::size_t p = static_cast<std::size_t>(b) + first + j;
        v[j] = sign[p] * error(x[j], interval[static_cast<std::size_t>(peaks[p])], a[j]);
      }
    };
    golden_max_each<T>(g, lo.data() + b, hi.data() + b, static_cast<std::size_t>(end - b), kGoldenSteps,
                       found.data() + b);
  });
  std::vector<T> refined(count);
  for (std::size_t j = 0; j < count; ++j) {
    refined[j] = std::max(sign[j] * e[static_cast<std::size_t>(peaks[j])], std::max(found[j].g1, found[j].g2));
  }
  for (const T r : refined) worst = std::max(worst, r);

  return static_cast<double>(worst);
}

FilterCheck check_filter(const Requirements& req, const RefinedProblem& prob, const RefinedWorkspace& ws,
                         const std::vector<double>& taps, int threads, double level = 0.0) {
  for (const double t : taps) {
    if (!std::isfinite(t)) return {std::numeric_limits<double>::quiet_NaN(), 0.0};
  }
  const Amplitude<double> amp(taps, prob.symmetry().neg == 1);
  double scale = 0.0;
  for (std::size_t k = 0; k < prob.intervals().size(); ++k) {
    const RefinedProblem::Interval& iv = prob.intervals()[k];
    // A weight curve counts with its largest value on the grid.
    double weight = iv.band.weight;
    if (iv.band.weight_curve) {
      weight = 0.0;
      for (int i = ws.interval_start[k]; i < ws.interval_start[k + 1]; ++i)
        weight = std::max(weight, band_weight(iv.band, ws.grid[static_cast<std::size_t>(i)].f));
    }
    double s = amp.magnitude_sum() * weight;
    if (weighted_by_inverse_f(req.type, iv.band)) {
      s = amp.slope_sum() * weight;
      if (iv.lo > 0.0) s = std::min(s, amp.magnitude_sum() * weight / iv.lo);
    }
    scale = std::max(scale, s);
  }
  FilterCheck c;
  c.rounding = scale * 0x1p-52;
  // Summed in double its rounding stays near n times that; where that is far below the level the
  // double sum decides as well as the long one (and runs some times faster).
  const double n = static_cast<double>(taps.size());
  c.error = n * c.rounding <= kDoubleCheck * level ? filter_error<double>(req, prob, ws, taps, threads)
                                                   : filter_error<long double>(req, prob, ws, taps, threads);
  return c;
}

// Whether the filter shows what the exchange claims: its own largest error within 1e-3 of the
// deviation, up to double rounding, and not twice it (where the rounding is the most of it).
bool honest(const Run& run, const FilterCheck& c) {
  if (c.error <= kExact * c.rounding) return true;  // exact, as far as double coefficients can tell
  return run.stop == Stop::kConverged && std::fabs(c.error - run.dev) <= kAgreement * run.dev + c.rounding &&
         c.error <= 2.0 * run.dev;
}

// One length designed: the exchange in double, and where its filter does not show what it
// claims, again in long double with the levels in MPFR; the better filter of the two.
struct Attempt {
  Run run;
  FilterCheck check;
  bool sound() const { return run.have && std::isfinite(check.error); }
  bool honest() const { return sound() && fir::honest(run, check); }
};

bool better(const Attempt& a, const Attempt& b) {
  if (!b.sound()) return a.sound();
  if (!a.sound()) return false;
  if (a.honest() != b.honest()) return a.honest();
  return a.check.error < b.check.error;
}

// ws holds the grid of prob, laid.
Attempt attempt(const Requirements& req, const RefinedProblem& prob, RefinedWorkspace& ws, Progress* progress,
                const RefinedOptions& options) {
  long long evaluations = 0;
  ws.evaluations = 0;
  const std::vector<double> start = initial_set(req, prob, ws, options);
  evaluations += ws.evaluations;
  ws.evaluations = 0;
  if (progress != nullptr) progress->exchange_started();
  Attempt a;
  a.run = run_exchange(req, prob, ws, start, progress, options);
  evaluations += ws.evaluations;
  if (a.run.have) a.check = check_filter(req, prob, ws, a.run.taps, options.threads, a.run.dev);
  if (!a.honest()) {
    Attempt deep;
    BasicRefinedWorkspace<long double> lws;
    prob.lay_grid(lws);
    deep.run = run_exchange(req, prob, lws, start, nullptr, options);
    evaluations += lws.evaluations;
    if (deep.run.have) deep.check = check_filter(req, prob, ws, deep.run.taps, options.threads);
    const int passes = a.run.passes + deep.run.passes;
    if (better(deep, a)) a = std::move(deep);
    a.run.passes = passes;
  }
  ws.evaluations = evaluations;
  return a;
}

// The designs of other lengths of the same parity, each designed once.
class Lengths {
 public:
  Lengths(const Requirements& req, const RefinedOptions& options) : req_(req), options_(options) {}

  // Whether `taps` can be designed at all (enough grid points), and its attempt.
  const Attempt* at(int taps) {
    const auto found = done_.find(taps);
    if (found != done_.end()) return found->second.sound() || found->second.run.passes > 0 ? &found->second : nullptr;
    Requirements r = req_;
    r.taps = taps;
    const RefinedProblem prob(r, r.grid_density);
    RefinedWorkspace ws;
    prob.lay_grid(ws);
    Attempt& a = done_[taps];
    if (static_cast<int>(distinct_frequencies(ws).size()) <= prob.nfcns()) return nullptr;
    a = attempt(r, prob, ws, nullptr, options_);
    passes_ += a.run.passes;
    evaluations_ += ws.evaluations;
    return &a;
  }
  bool honest(int taps) {
    const Attempt* a = at(taps);
    return a != nullptr && a->honest();
  }
  int passes() const { return passes_; }
  long long evaluations() const { return evaluations_; }

 private:
  Requirements req_;
  RefinedOptions options_;
  std::map<int, Attempt> done_;
  int passes_ = 0;
  long long evaluations_ = 0;
};

// The longest length below `taps` (same parity) whose design is honest, found by halving the
// length until one is and then by bisection; 0 if none is.
int last_honest(Lengths& lengths, int taps) {
  int hi = taps;
  int lo = 0;
  for (int l = taps / 2; l >= 3; l /= 2) {
    const int same = l % 2 == taps % 2 ? l : l - 1;
    if (same < 3) break;
    if (lengths.honest(same)) {
      lo = same;
      break;
    }
    hi = same;
  }
  if (lo == 0) return 0;
  while (hi - lo > 2) {
    int mid = lo + (hi - lo) / 2;
    if (mid % 2 != taps % 2) --mid;
    if (mid <= lo) mid = lo + 2;
    if (lengths.honest(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The taps of a shorter filter of the same parity with zeros at both ends: the same amplitude.
std::vector<double> padded(const std::vector<double>& taps, int length) {
  std::vector<double> out(static_cast<std::size_t>(length), 0.0);
  const std::size_t shift = (static_cast<std::size_t>(length) - taps.size()) / 2;
  for (std::size_t i = 0; i < taps.size(); ++i) out[shift + i] = taps[i];
  return out;
}

// Whether a Hilbert transformer's problem is the same under f -> 0.5 - f (its bands, with their
// values and weights, mirrored about 0.25; edges within 1e-9, which is no band the design can
// tell apart). Then for an odd length A(0.5 - f) = sum b_j (-1)^(j+1) sin(2 pi f j), and the
// optimum, A(f) = A(0.5 - f), has b_j = 0 for every even j: every other tap is zero.
bool symmetric_about_quarter(const Requirements& req) {
  if (req.type != FilterType::kHilbert || req.taps % 2 == 0) return false;
  std::vector<Band> bands;
  for (const Band& b : req.bands) {
    if (b.shaped()) return false;  // curves cannot be compared
    if (b.weight != 0.0) bands.push_back(b);
  }
  constexpr double kEdge = 1e-9;
  for (const Band& b : bands) {
    bool mirrored = false;
    for (const Band& m : bands) {
      mirrored =
          mirrored || (std::fabs(m.lower - (0.5 - b.upper)) <= kEdge && std::fabs(m.upper - (0.5 - b.lower)) <= kEdge &&
                       m.value == b.value && m.weight == b.weight);
    }
    if (!mirrored) return false;
  }
  return !bands.empty();
}

// ws.h[1..n] (and ws.h[n + 1] = 0) from ws.taps: the first half of the response, as mirror lays it.
void half_from_taps(RefinedWorkspace& ws, int n) {
  ws.h.assign(static_cast<std::size_t>(n) + 2, 0.0);
  for (int j = 1; j <= n; ++j) ws.h[static_cast<std::size_t>(j)] = ws.taps[static_cast<std::size_t>(j) - 1];
}

// A Hilbert transformer of N = 2M + 1 taps whose problem is symmetric about 0.25 has b_j = 0 for
// even j, and A(f) = sum_k b_(2k-1) sin(2 pi (2f) (k - 1/2)): in f' = 2f that is the amplitude of
// an even-length antisymmetric filter of 2 ceil(M/2) taps, symmetric about f' = 0.5 by itself.
// So it is designed as that filter, on the bands below 0.25 stretched by 2, and unfolded: a
// problem of a quarter the size, and well posed (on the whole set of terms the symmetric
// optimum leaves the exchange no unique set to converge on).
Result design_folded(const Requirements& req, RefinedWorkspace& ws, Progress* progress, const RefinedOptions& options,
                     Result r) {
  const int m = req.taps / 2;
  Requirements half = req;
  half.taps = 2 * ((m + 1) / 2);
  half.bands.clear();
  for (const Band& b : req.bands) {
    if (!(b.lower < 0.25)) continue;  // the mirror of a band below
    Band f = b;
    f.lower = 2.0 * b.lower;
    f.upper = b.upper >= 0.25 ? 0.5 : 2.0 * b.upper;
    half.bands.push_back(f);
  }
  RefinedWorkspace hws;
  const Result h = design_refined(half, hws, progress, options);
  r.outcome = h.outcome;
  if (!h.designed() && h.outcome != Outcome::kNotFinite) return r;
  r.stop = h.stop;
  r.passes = h.passes;
  r.dev = h.dev;
  r.level = h.level;
  r.accuracy_error = h.accuracy_error;
  r.rounding = h.rounding;
  r.inaccurate = h.inaccurate;
  ws.evaluations = hws.evaluations;
  if (!h.designed()) return r;
  // h[c - (2k - 1)] = g[L/2 - k], h[c + j] = -h[c - j]; the even distances stay zero.
  const int c = m;
  const int l = half.taps;
  ws.taps.assign(static_cast<std::size_t>(req.taps), 0.0);
  for (int k = 1; k <= l / 2; ++k) {
    const double g = h.taps[l / 2 - k];
    ws.taps[static_cast<std::size_t>(c - (2 * k - 1))] = g;
    ws.taps[static_cast<std::size_t>(c + (2 * k - 1))] = -g;
  }
  half_from_taps(ws, r.nfcns);
  // The extremal frequencies, halved and mirrored about 0.25.
  ws.extremal.clear();
  for (const double f : h.extremal_frequencies) ws.extremal.push_back(f / 2.0);
  for (const double f : h.extremal_frequencies) {
    if (f / 2.0 < 0.25) ws.extremal.push_back(0.5 - f / 2.0);
  }
  std::sort(ws.extremal.begin(), ws.extremal.end());
  ws.extremal.erase(std::unique(ws.extremal.begin(), ws.extremal.end()), ws.extremal.end());
  // As many as the extremal set of the whole problem (nfcns + 1), trimmed from both ends.
  for (bool front = false; static_cast<int>(ws.extremal.size()) > r.nfcns + 1; front = !front) {
    ws.extremal.erase(front ? ws.extremal.begin() : ws.extremal.end() - 1);
  }
  r.half = {ws.h.data(), r.nfcns + 1};
  r.taps = {ws.taps.data(), req.taps};
  r.extremal_frequencies = {ws.extremal.data(), static_cast<int>(ws.extremal.size())};
  return r;
}

}  // namespace

Result design_refined(const Requirements& req, RefinedWorkspace& ws, Progress* progress,
                      const RefinedOptions& options) {
  Result r;
  if (!valid(req)) return r;
  const RefinedProblem prob(req, req.grid_density);
  const int n = prob.nfcns();
  r.symmetry = prob.symmetry();
  r.nfcns = n;
  prob.lay_grid(ws);
  r.ngrid = static_cast<int>(ws.grid.size());
  // A curve that is not finite somewhere, or a negative weight, asks for no filter.
  for (const RefinedPoint& p : ws.grid) {
    if (!std::isfinite(p.des) || !std::isfinite(p.wt) || p.wt < 0.0) return r;
  }
  if (static_cast<int>(distinct_frequencies(ws).size()) <= n) {
    r.outcome = Outcome::kTooFewGridPoints;
    return r;
  }
  if (symmetric_about_quarter(req) && req.taps >= kFoldedFrom) return design_folded(req, ws, progress, options, r);
  Attempt best = attempt(req, prob, ws, progress, options);
  long long evaluations = ws.evaluations;
  int passes = best.run.passes;

  // A filter of N taps can copy one of N - 2 (a zero at each end): where this length's own design
  // is not the optimum it claims (levels lost below double rounding, or an exchange gone astray),
  // the shorter designs are candidates too. From the longest honest one, L, the lengths L, L + 2,
  // ... are designed while they still improve on the best of them (kPatience lengths without a
  // better one end it), each padded to N taps; the best filter of all is kept. Every length past
  // the end of that chain gets the same filter or a better one of its own.
  if (!best.honest()) {
    Lengths lengths(req, options);
    const int from = last_honest(lengths, req.taps);
    int since_better = 0;
    double chain_best = 0.0;
    bool have_chain = false;
    for (int l = from; from > 0 && l < req.taps && since_better < kPatience; l += 2) {
      ++since_better;
      const Attempt* shorter = lengths.at(l);
      if (shorter == nullptr || !shorter->sound()) continue;
      Attempt candidate = *shorter;
      candidate.run.taps = padded(shorter->run.taps, req.taps);
      candidate.check = check_filter(req, prob, ws, candidate.run.taps, options.threads);
      if (!candidate.sound()) continue;
      if (!have_chain || candidate.check.error < chain_best) {
        chain_best = candidate.check.error;
        have_chain = true;
        since_better = 0;
      }
      if (best.honest() || (best.sound() && !(candidate.check.error < best.check.error))) continue;
      candidate.run.stop = Stop::kDeviationFell;  // not this length's optimum
      best = std::move(candidate);
    }
    passes += lengths.passes();
    evaluations += lengths.evaluations();
  }
  ws.evaluations = evaluations;
  r.passes = passes;
  if (!best.run.have) {
    r.outcome = Outcome::kNotFinite;
    return r;
  }

  if (symmetric_about_quarter(req)) {
    // The zeros the symmetry makes, written exactly (the design leaves rounding noise there).
    // The symmetrised filter is never worse: its error is the mean of two mirrored errors.
    const int c = req.taps / 2;
    for (int i = 0; i < req.taps; ++i) {
      if ((i - c) % 2 == 0) best.run.taps[static_cast<std::size_t>(i)] = 0.0;
    }
    best.check = check_filter(req, prob, ws, best.run.taps, options.threads);
  }
  const Run& run = best.run;
  const FilterCheck& check = best.check;
  ws.taps = run.taps;
  half_from_taps(ws, n);  // a padded shorter design has a half response of its own length
  ws.extremal = run.extremal;
  r.stop = run.stop;
  r.dev = run.dev;
  r.level = run.dev;
  if (check.error <= kExact * check.rounding) {
    r.stop = Stop::kConverged;
    r.dev = check.error;
  }
  r.half = {ws.h.data(), n + 1};
  r.taps = {ws.taps.data(), req.taps};
  r.extremal_frequencies = {ws.extremal.data(), static_cast<int>(ws.extremal.size())};
  r.accuracy_error = check.error;
  r.rounding = check.rounding;

  bool finite = std::isfinite(r.dev) && std::isfinite(check.error);
  for (int j = 1; j <= n; ++j) finite = finite && std::isfinite(ws.h[static_cast<std::size_t>(j)]);
  if (!finite) {
    r.outcome = Outcome::kNotFinite;
    return r;
  }
  if (!best.honest()) {
    // The deviation is the filter's own largest error: never less than what the filter does.
    r.dev = check.error;
    if (check.error <= kFloorFactor * check.rounding) {
      // The optimum lies at or below what double coefficients resolve: the filter is as good
      // as the rounding of its own coefficients lets it be shown.
      r.stop = Stop::kFloor;
    } else if (r.stop == Stop::kConverged) {
      // The exchange converged, but the filter does not do what its level says.
      r.inaccurate = true;
    }
  }
  r.outcome = Outcome::kDesigned;
  return r;
}

}  // namespace fir
