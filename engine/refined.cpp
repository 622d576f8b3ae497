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
#include <thread>

#include "engine/constants.h"
#include "engine/refined_interpolation.h"
#include "engine/refined_problem.h"
#include "engine/unfold.h"

namespace fir {

namespace {

constexpr double kGolden = 0.6180339887498949;  // (sqrt 5 - 1) / 2
constexpr int kGoldenSteps = 16;                // bracket of two grid steps cut to 5e-4 of it
constexpr double kConverged = 1e-6;             // largest error within this of the level: done
constexpr double kAcceptable = 1e-4;            // ... within this when rounding ends the climb
constexpr double kBelowLevel = 1e-9;            // a maximum this far below the level still counts,
constexpr double kNoise = 1e-13;                // ... and this far below, times the largest |des wt|

// f(begin, end) over [0, count), split into contiguous parts run on `threads` threads. Each
// index is computed by the same code whatever the split: the results do not depend on it.
template <typename F>
void parallel_for(int count, int threads, const F& f) {
  const int parts = std::max(1, std::min(threads, count / 64));
  if (parts == 1) {
    f(0, count);
    return;
  }
  std::vector<std::thread> pool;
  for (int t = 1; t < parts; ++t) {
    const int b = static_cast<int>(static_cast<long long>(count) * t / parts);
    const int e = static_cast<int>(static_cast<long long>(count) * (t + 1) / parts);
    pool.emplace_back([&f, b, e] { f(b, e); });
  }
  f(0, static_cast<int>(static_cast<long long>(count) / parts));
  for (std::thread& t : pool) t.join();
}

struct Trial {
  std::vector<RefinedPoint> ref;
  std::vector<double> weight;
  SetValues y;
  int dropped = 0;
  double level = 0.0;
  double largest = 0.0;
  std::vector<RefinedWorkspace::Extremum> chosen;
  double gap() const { return largest > 0.0 ? (largest - level) / largest : 0.0; }
};

double error_at(const RefinedPoint& p, const RefinedWorkspace& ws) {
  return p.wt * (interpolate(p, ws.ref, ws.weight, ws.y) - p.des);
}

// The largest of sign * E between the grid neighbours of point i of interval k.
RefinedWorkspace::Extremum refine(const RefinedProblem& prob, const RefinedWorkspace& ws, int k, int i) {
  const RefinedPoint& g = ws.grid[static_cast<std::size_t>(i)];
  const double sign = ws.error[static_cast<std::size_t>(i)] >= 0.0 ? 1.0 : -1.0;
  const int first = ws.interval_start[static_cast<std::size_t>(k)];
  const int last = ws.interval_start[static_cast<std::size_t>(k) + 1] - 1;
  RefinedWorkspace::Extremum best{g.f, ws.error[static_cast<std::size_t>(i)], k};
  double a = ws.grid[static_cast<std::size_t>(std::max(first, i - 1))].f;
  double b = ws.grid[static_cast<std::size_t>(std::min(last, i + 1))].f;
  if (!(b > a)) return best;
  const auto at = [&](double f) { return error_at(prob.point(f, k), ws); };
  double x1 = b - kGolden * (b - a);
  double x2 = a + kGolden * (b - a);
  double e1 = at(x1);
  double e2 = at(x2);
  for (int step = 0; step < kGoldenSteps; ++step) {
    if (sign * e1 >= sign * e2) {
      b = x2;
      x2 = x1;
      e2 = e1;
      x1 = b - kGolden * (b - a);
      e1 = at(x1);
    } else {
      a = x1;
      x1 = x2;
      e1 = e2;
      x2 = a + kGolden * (b - a);
      e2 = at(x2);
    }
  }
  // A point found inside counts when it beats the grid point by more than rounding: a maximum
  // at a band edge stays on the edge.
  const double margin = 1e-13 * std::fabs(best.e);
  if (sign * e1 > sign * best.e + margin) best = {x1, e1, k};
  if (sign * e2 > sign * best.e + margin) best = {x2, e2, k};
  return best;
}

// The local maxima of |E| on the grid, each refined.
void find_extrema(const RefinedProblem& prob, RefinedWorkspace& ws, int threads) {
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
  parallel_for(static_cast<int>(at.size()), threads, [&](int b, int e) {
    for (int j = b; j < e; ++j) {
      ws.extrema[static_cast<std::size_t>(j)] = refine(prob, ws, at[static_cast<std::size_t>(j)].first,
                                                       at[static_cast<std::size_t>(j)].second);
    }
  });
}

// The new extremal set from the maxima at least `floor` in size; false if they do not alternate
// at enough points.
bool choose(const RefinedWorkspace& ws, double floor, int size, std::vector<RefinedWorkspace::Extremum>& out) {
  out.clear();
  for (const RefinedWorkspace::Extremum& x : ws.extrema) {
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
void add_series(const Trial& t, const SetValues& y, int n, const std::vector<double>& cosine,
                std::vector<double>& alpha) {
  const int cn = 2 * n - 1;
  std::vector<double> a(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    RefinedPoint p;
    p.f = static_cast<double>(j) / cn;
    set_angles(p);
    a[static_cast<std::size_t>(j)] = interpolate_anywhere(p, t.ref, t.weight, t.dropped, y);
  }
  for (int j = 0; j < n; ++j) {
    double sum = 0.0;
    for (int k = 1; k < n; ++k) {
      sum += a[static_cast<std::size_t>(k)] * cosine[static_cast<std::size_t>((static_cast<long long>(k) * j) % cn)];
    }
    const double v = 2.0 * sum + a[0];
    alpha[static_cast<std::size_t>(j) + 1] += j == 0 ? v / cn : v * (2.0 / cn);
  }
}

// The cosine series alpha[1..n] of the interpolant of `t`. Samples inside a transition band are
// ill-conditioned (no point of the set is near, and the interpolant there hangs on every digit
// of the weights): their rounding reaches the series, and so the bands. Hence a second round
// on what the series still misses at the set, y - series (summed in long double): that
// residual is small, and so is the rounding of its samples.
void recover(const Trial& t, int n, std::vector<double>& alpha) {
  constexpr int kRounds = 2;
  const int cn = 2 * n - 1;
  std::vector<double> cosine(static_cast<std::size_t>(cn));
  for (int m = 0; m < cn; ++m) cosine[static_cast<std::size_t>(m)] = std::cos(kTwoPi * m / cn);
  alpha.assign(static_cast<std::size_t>(n) + 3, 0.0);
  add_series(t, t.y, n, cosine, alpha);
  SetValues residual;
  residual.resize(t.ref.size());
  for (int round = 1; round < kRounds; ++round) {
    for (std::size_t k = 0; k < t.ref.size(); ++k) {
      const long double x = 1.0L - 2.0L * static_cast<long double>(t.ref[k].s) * t.ref[k].s;  // cos 2 pi f
      long double b1 = 0.0L;
      long double b2 = 0.0L;
      for (int j = n; j >= 2; --j) {
        const long double b0 = 2.0L * x * b1 - b2 + alpha[static_cast<std::size_t>(j)];
        b2 = b1;
        b1 = b0;
      }
      const long double series = x * b1 - b2 + alpha[1];
      residual.assign(k, static_cast<long double>(t.y.hi[k]) + t.y.lo[k] - series);
    }
    add_series(t, residual, n, cosine, alpha);
  }
}

// The exchange on `prob` from the set in ws.ref. Returns how it ended; `best` is the pass whose
// largest error was smallest (have_best false if no pass gave a usable set).
Stop exchange(const RefinedProblem& prob, RefinedWorkspace& ws, Progress* progress, const RefinedOptions& options,
              Trial& best, bool& have_best, int& passes) {
  const int n = prob.nfcns();
  const int ngrid = static_cast<int>(ws.grid.size());
  ws.error.assign(static_cast<std::size_t>(ngrid), 0.0);
  double noise = 0.0;
  for (const RefinedPoint& p : ws.grid) noise = std::max(noise, std::fabs(p.des * p.wt));
  noise *= kNoise;

  have_best = false;
  double previous = -1.0;
  for (int pass = 1; pass <= options.max_passes; ++pass) {
    passes = pass;
    if (progress != nullptr) progress->pass(pass);
    if (!barycentric_weights(ws.ref, ws.weight, ws.dropped)) return Stop::kDeviationFell;
    const int dropped = ws.dropped;
    long double num = 0.0L;
    long double den = 0.0L;
    for (int k = 0; k <= n; ++k) {
      const RefinedPoint& p = ws.ref[static_cast<std::size_t>(k)];
      const double w = ws.weight[static_cast<std::size_t>(k)];
      num += static_cast<long double>(w) * p.des;
      den += static_cast<long double>(k % 2 == 0 ? w : -w) / p.wt;
    }
    const long double delta_l = -num / den;
    ws.y.resize(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) {
      const RefinedPoint& p = ws.ref[static_cast<std::size_t>(k)];
      ws.y.assign(static_cast<std::size_t>(k), p.des + (k % 2 == 0 ? delta_l : -delta_l) / p.wt);
    }
    const double delta = static_cast<double>(delta_l);
    const double level = std::fabs(delta);

    parallel_for(ngrid, options.threads, [&](int b, int e) {
      for (int i = b; i < e; ++i) ws.error[static_cast<std::size_t>(i)] = error_at(ws.grid[static_cast<std::size_t>(i)], ws);
    });
    find_extrema(prob, ws, options.threads);
    ws.evaluations += ngrid + static_cast<long long>(ws.extrema.size()) * (2 + kGoldenSteps);
    double largest = 0.0;
    for (const RefinedWorkspace::Extremum& x : ws.extrema) largest = std::max(largest, std::fabs(x.e));
    if (!std::isfinite(level) || !std::isfinite(largest)) return Stop::kDeviationFell;
    if (progress != nullptr) progress->level(pass, largest);

    // This pass's interpolant as the answer so far, with `set` as its extremal frequencies.
    const auto keep = [&](const std::vector<RefinedWorkspace::Extremum>& set) {
      best.ref = ws.ref;
      best.weight = ws.weight;
      best.y = ws.y;
      best.dropped = dropped;
      best.level = level;
      best.largest = largest;
      best.chosen = set;
      have_best = true;
    };
    std::vector<RefinedWorkspace::Extremum> current;
    for (const RefinedPoint& p : ws.ref) current.push_back({p.f, 0.0, 0});
    if (largest <= noise) {
      keep(current);  // met to rounding everywhere: an exact design
      return Stop::kConverged;
    }
    // Near the set, E is the small difference of P and des: its rounding is relative to
    // |des wt|, not to the level, so the floor allows for both.
    const bool chosen = choose(ws, level * (1.0 - kBelowLevel) - noise, n + 1, ws.chosen) ||
                        choose(ws, 0.0, n + 1, ws.chosen);
    const double gap = largest > 0.0 ? (largest - level) / largest : 0.0;
    // The best filter so far is the one whose largest error is smallest: where rounding takes
    // over, later passes can run away with a level and an error that agree with each other.
    if (chosen && (!have_best || largest < best.largest)) keep(ws.chosen);
    // No alternating set to go on with (bands that touch with two values at one frequency ask
    // the impossible there): this pass's filter is the answer, flagged as not converged.
    if (!chosen && !have_best) keep(current);
    if (chosen && gap <= kConverged) return Stop::kConverged;
    if (!chosen || level < previous) return Stop::kDeviationFell;
    previous = level;
    for (int k = 0; k <= n; ++k) {
      const RefinedWorkspace::Extremum& x = ws.chosen[static_cast<std::size_t>(k)];
      ws.ref[static_cast<std::size_t>(k)] = prob.point(x.f, x.interval);
    }
  }
  return Stop::kPassLimit;
}

// The grid's frequencies once each, ascending: where bands touch, the grid holds the shared
// frequency twice (once per band), but an extremal set cannot.
std::vector<double> distinct_frequencies(const RefinedWorkspace& ws) {
  std::vector<double> fs;
  for (const RefinedPoint& p : ws.grid) {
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
void set_near(const RefinedProblem& prob, RefinedWorkspace& ws, const std::vector<double>& freqs, int n) {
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
  std::size_t g = 0;
  for (int k = 0; k <= n; ++k) {
    const double f = fs[static_cast<std::size_t>(idx[static_cast<std::size_t>(k)])];
    while (ws.grid[g].f != f) ++g;  // the first grid point at f, and the interval it is in
    int interval = 0;
    while (ws.interval_start[static_cast<std::size_t>(interval) + 1] <= static_cast<int>(g)) ++interval;
    ws.ref[static_cast<std::size_t>(k)] = prob.point(f, interval);
  }
}

constexpr int kDirectStart = 64;  // up to this many terms the start comes from the console's exchange

// The initial set of `prob` in ws.ref. A short design starts from the extremal set of the
// console's exchange on its grid (or, where that refuses, from points spread evenly over the
// grid). A long design first solves the problem at about half its length (recursively) and
// stretches that extremal set to its own size along the grid: the extrema of the optimum move
// little with the length, while an even spread leaves the first levels lost in rounding.
void initial_set(const Requirements& req, const RefinedProblem& prob, RefinedWorkspace& ws, const RefinedOptions& options) {
  const int n = prob.nfcns();
  std::vector<double> start;
  if (n <= kDirectStart) {
    Workspace classic(req);
    const Result c = design(req, classic);
    if (c.designed()) start.assign(c.extremal_frequencies.begin(), c.extremal_frequencies.end());
  } else {
    Requirements half = req;
    half.taps = req.taps - 2 * (n - n / 2);  // the same parity: the same symmetry case
    const RefinedProblem sub(half, req.grid_density);
    RefinedWorkspace sws;
    sub.lay_grid(sws);
    if (static_cast<int>(distinct_frequencies(sws).size()) > sub.nfcns()) {
      initial_set(half, sub, sws, options);
      Trial t;
      bool have = false;
      int passes = 0;
      exchange(sub, sws, nullptr, options, t, have, passes);
      ws.evaluations += sws.evaluations;
      if (have) {
        for (const RefinedWorkspace::Extremum& x : t.chosen) start.push_back(x.f);
      }
    }
  }
  if (start.size() < 2) {
    // An even spread over the grid.
    start.clear();
    const std::vector<double> fs = distinct_frequencies(ws);
    for (int k = 0; k <= n; ++k) {
      start.push_back(fs[static_cast<std::size_t>(static_cast<long long>(k) * (static_cast<long long>(fs.size()) - 1) / n)]);
    }
  }
  set_near(prob, ws, start, n);
}

}  // namespace

Result design_refined(const Requirements& req, RefinedWorkspace& ws, Progress* progress, const RefinedOptions& options) {
  Result r;
  if (req.taps < 3 || req.bands.empty() || req.grid_density < 1) return r;
  const RefinedProblem prob(req, req.grid_density);
  const int n = prob.nfcns();
  r.symmetry = prob.symmetry();
  r.nfcns = n;
  prob.lay_grid(ws);
  ws.evaluations = 0;
  r.ngrid = static_cast<int>(ws.grid.size());
  if (static_cast<int>(distinct_frequencies(ws).size()) <= n) {
    r.outcome = Outcome::kTooFewGridPoints;
    return r;
  }
  initial_set(req, prob, ws, options);
  if (progress != nullptr) progress->exchange_started();
  Trial best;
  bool have_best = false;
  r.stop = exchange(prob, ws, progress, options, best, have_best, r.passes);
  if (!have_best) {
    r.outcome = Outcome::kNotFinite;
    return r;
  }
  // Rounding may end the climb a little short of the level; that is still the optimum.
  if (r.stop != Stop::kConverged && best.gap() <= kAcceptable) r.stop = Stop::kConverged;

  recover(best, n, ws.alpha);
  ws.h.assign(static_cast<std::size_t>(n) + 2, 0.0);
  unfold(n, ws.alpha.data(), r.symmetry, ws.h.data());
  ws.taps.assign(static_cast<std::size_t>(req.taps), 0.0);
  mirror(r.symmetry, ws.h.data(), req.taps, ws.taps.data());
  ws.extremal.clear();
  for (const RefinedWorkspace::Extremum& x : best.chosen) ws.extremal.push_back(x.f);
  r.dev = best.largest;
  r.half = {ws.h.data(), n + 1};
  r.taps = {ws.taps.data(), req.taps};
  r.extremal_frequencies = {ws.extremal.data(), static_cast<int>(ws.extremal.size())};

  bool finite = std::isfinite(r.dev);
  for (int j = 1; j <= n; ++j) finite = finite && std::isfinite(ws.h[static_cast<std::size_t>(j)]);
  if (!finite) {
    r.outcome = Outcome::kNotFinite;
    return r;
  }

  // The filter's own error on the grid, from its series (as the console checks its own).
  double maxdes = 0.0;
  for (const RefinedPoint& p : ws.grid) maxdes = std::max(maxdes, std::fabs(p.des));
  const double floor = kRecoveryFloor * maxdes;
  const double allowed = r.dev * kRecoveryMargin;
  double worst = 0.0;
  bool exceeds = false;
  for (const RefinedPoint& p : ws.grid) {
    const double x = std::cos(kTwoPi * p.f);
    double b1 = 0.0;
    double b2 = 0.0;
    for (int j = n; j >= 2; --j) {
      const double b0 = 2.0 * x * b1 - b2 + ws.alpha[static_cast<std::size_t>(j)];
      b2 = b1;
      b1 = b0;
    }
    const double e = std::fabs((x * b1 - b2 + ws.alpha[1] - p.des) * p.wt);
    if (!(e <= worst)) worst = e;
    if (!(e <= allowed + floor * std::fabs(p.wt))) exceeds = true;
  }
  r.accuracy_error = worst;
  r.inaccurate = exceeds;
  // Short of the optimum (the optimal error below what doubles resolve, say), the deviation
  // claims nothing the filter does not do: it is at least the filter's own largest error.
  if (r.stop != Stop::kConverged && !(worst <= r.dev)) {
    r.dev = worst;
    r.inaccurate = false;
  }
  r.outcome = Outcome::kDesigned;
  return r;
}

}  // namespace fir
