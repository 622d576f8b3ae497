#include "firresp/band_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/golden.h"
#include "engine/grid.h"
#include "engine/linear_phase.h"
#include "engine/workspace.h"
#include "firresp/input_error.h"
#include "firresp/response.h"

namespace firresp {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxInferredDensity = 64;
constexpr double kExactFraction = 1e-12;  // of what a band asks, in its own units
constexpr int kGoldenSteps = 48;          // interval shrinks to 0.618^48, about 1e-10 of its width
constexpr double kPeakShare = 0.5;        // peaks below this share of a band's largest are not refined

// The engine's rule: a differentiator band with a real slope weighs its error by 1/f.
bool differentiator_weighting(const DesignReport& r, size_t b) {
  return fir::weighted_by_inverse_f(engine_type(r.type), engine_band(r.bands[b]));
}

// Longest alternating subsequence of the points with mag >= level; sign 0 fits either sign.
int alternating_count(const std::vector<double>& mag, const std::vector<int>& sign, double level) {
  int end_pos = 0, end_neg = 0;  // longest so far ending on a positive / negative point
  for (size_t i = 0; i < mag.size(); ++i) {
    if (!(mag[i] >= level) || mag[i] <= 0.0) continue;
    const int p = end_pos, q = end_neg;
    if (sign[i] >= 0) end_pos = std::max(p, q + 1);
    if (sign[i] <= 0) end_neg = std::max(q, p + 1);
  }
  return std::max(end_pos, end_neg);
}

// The largest level at which `required` points alternate; 0 when none. The count only falls as
// the level rises, so the distinct magnitudes are searched by bisection.
double best_level(const std::vector<double>& mag, const std::vector<int>& sign, int required) {
  std::vector<double> levels;
  for (double m : mag) {
    if (m > 0.0) levels.push_back(m);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  size_t lo = 0, hi = levels.size();  // levels below lo pass; find the first that fails
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (alternating_count(mag, sign, levels[mid]) >= required) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo > 0 ? levels[lo - 1] : 0.0;
}

int sign_of(double x) { return x > 0.0 ? 1 : x < 0.0 ? -1 : 0; }

// The largest g on [a, c] by the engine's golden-section search, or the sampled best value f0, g0
// when the search finds nothing larger.
template <typename G>
std::pair<double, double> refine_peak(const G& g, double a, double c, double f0, double g0) {
  const fir::GoldenPoints<double> p = fir::golden_max<double>(g, a, c, kGoldenSteps);
  std::pair<double, double> best{f0, g0};
  if (p.g1 > best.second) best = {p.x1, p.g1};
  if (p.g2 > best.second) best = {p.x2, p.g2};
  return best;
}

}  // namespace

const char* verdict_name(Verdict v) {
  switch (v) {
    case Verdict::kOptimal: return "optimal";
    case Verdict::kExact: return "exact";
    case Verdict::kNotEquiripple: return "not-equiripple";
    case Verdict::kUndecided: return "undecided";
    case Verdict::kConflictingBands: return "conflicting-bands";
    case Verdict::kNotMinimax: return "not-minimax";
    case Verdict::kNone: break;
  }
  return "none";
}

int band_of(const DesignReport& report, double f) {
  for (size_t b = 0; b < report.bands.size(); ++b) {
    if (f >= report.bands[b].lower && f <= report.bands[b].upper) return static_cast<int>(b);
  }
  return -1;
}

std::vector<double> evaluation_points(int n, const DesignReport* report, const BandPoints& grid) {
  std::vector<double> at;
  at.reserve(static_cast<size_t>(n) + grid.size() + 20);
  for (int k = 0; k < n; ++k) at.push_back(0.5 * k / (n - 1));
  if (report != nullptr) {
    for (const ReportBand& b : report->bands) {
      at.push_back(b.lower);
      at.push_back(b.upper);
    }
  }
  for (const auto& g : grid) at.push_back(g.first);
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

BandPoints design_grid(const DesignReport& report, const fir::FilterCase& fc, int density, size_t max_points) {
  // The engine lays it, in a workspace of at most max_points grid points: the very frequencies
  // the exchange of that density works on.
  fir::Requirements req;
  req.taps = static_cast<int>(report.taps.size());
  req.type = engine_type(report.type);
  req.grid_density = density;
  for (const ReportBand& b : report.bands) req.bands.push_back(engine_band(b));
  if (req.bands.empty() || density < 1 || fir::filter_case(req.taps, req.type).neg != fc.neg) return {};
  const int nfcns = fir::cosine_terms(req.taps, req.type);
  const size_t slots = std::min(max_points, static_cast<size_t>(std::numeric_limits<int>::max() - 2)) + 1;
  fir::Workspace ws(nfcns + 3, static_cast<int>(slots), req.taps);
  if (fir::build_grid(req, ws) == fir::Outcome::kGridOverCapacity) return {};
  // Each band's points run from its lower edge to a last point placed on its upper edge.
  BandPoints grid;
  size_t b = 0;
  for (int j = 1; j <= ws.ngrid; ++j) {
    grid.emplace_back(ws.grid[static_cast<size_t>(j)], static_cast<int>(b));
    if (ws.grid[static_cast<size_t>(j)] == report.bands[b].upper && b + 1 < report.bands.size()) ++b;
  }
  return grid;
}

bool grid_holds_extremals(const DesignReport& report, const BandPoints& grid) {
  if (report.extremal_frequencies.empty() || grid.empty()) return false;
  std::vector<double> g;
  for (const auto& p : grid) g.push_back(p.first);
  std::sort(g.begin(), g.end());
  for (double x : report.extremal_frequencies) {
    // Printed to seven decimals: the grid point lies within half a unit of the seventh.
    const auto it = std::lower_bound(g.begin(), g.end(), x - 5.01e-8);
    if (it == g.end() || *it > x + 5.01e-8) return false;
  }
  return true;
}

int infer_grid_density(const DesignReport& report, const fir::FilterCase& fc) {
  for (int density = 1; density <= kMaxInferredDensity; ++density) {
    if (grid_holds_extremals(report, design_grid(report, fc, density))) return density;
  }
  return 0;
}

BandValue band_value(const Filter& h, const DesignReport& report, size_t b, double f, double a) {
  const ReportBand& band = report.bands[b];
  BandValue v{};
  bool at_zero = false;
  fir::band_target(engine_type(report.type), engine_band(band), f, v.desired, v.weight, at_zero);
  v.error = a - v.desired;
  if (at_zero) {
    // A weight of 1/f does not exist at 0: the error is taken in the limit, weight (A'(0) - slope).
    v.weight = HUGE_VAL;
    v.weighted = weight_at(band, 0.0) * (slope_at_zero(h.taps) - band.value);
  } else {
    v.weighted = v.weight * v.error;
  }
  return v;
}

double rounding_bound(const Filter& h, const DesignReport& report, size_t b, double f, double sum) {
  const std::vector<double>& d = h.half_units;
  const size_t n = d.size();
  const double weight = weight_at(report.bands[b], f);
  if (differentiator_weighting(report, b) && f == 0.0) {
    double s = 0.0;  // the limit of the bound below divided by f: 2 pi sum d_n |M - n|
    for (size_t k = 0; k < n; ++k) s += d[k] * std::fabs(0.5 * static_cast<double>(n - 1) - static_cast<double>(k));
    return std::fabs(weight) * kTwoPi * s;
  }
  return sum * std::fabs(differentiator_weighting(report, b) ? weight / f : weight);
}

double rounding_bound(const Filter& h, const DesignReport& report, size_t b, double f) {
  return rounding_bound(h, report, b, f, rounding_sums(h.half_units, h.antisymmetric, {f})[0]);
}

namespace {

// Two bands of weight above 0 sharing [lo, hi]: the conflict there, if their values differ.
bool conflict_at(const DesignReport& report, size_t i, size_t j, double lo, double hi, Conflict& c) {
  // At a shared frequency the two desired values D1, D2 with weights W1, W2 cannot both be
  // met: max(W1 |A - D1|, W2 |A - D2|) >= |D1 - D2| W1 W2 / (W1 + W2), least where the gap
  // is widest (for slopes, at the top of the overlap).
  const BandValue a = band_value(Filter{}, report, i, hi, 0.0), b = band_value(Filter{}, report, j, hi, 0.0);
  const double gap = std::fabs(a.desired - b.desired);
  if (gap == 0.0) return false;
  c = {i, j, lo, hi, gap * a.weight * b.weight / (a.weight + b.weight)};
  return true;
}

bool judged(const ReportBand& b) { return b.weight_curve || b.weight > 0.0; }

}  // namespace

std::vector<Conflict> band_conflicts(const DesignReport& report, size_t most) {
  std::vector<Conflict> out;
  const auto& bands = report.bands;
  const size_t nb = bands.size();
  bool touching = true;  // each band starts at or above the upper edge of the one before
  for (size_t i = 1; i < nb; ++i) touching = touching && bands[i].lower >= bands[i - 1].upper;
  Conflict c;
  if (!touching) {
    for (size_t i = 0; i < nb && out.size() < most; ++i) {
      for (size_t j = i + 1; j < nb && out.size() < most; ++j) {
        if (!judged(bands[i]) || !judged(bands[j])) continue;
        const double lo = std::max(bands[i].lower, bands[j].lower), hi = std::min(bands[i].upper, bands[j].upper);
        if (lo <= hi && conflict_at(report, i, j, lo, hi, c)) out.push_back(c);
      }
    }
    return out;
  }
  // Bands that only touch (every firopt design) share single frequencies: band i meets the bands
  // j > i that start at its upper edge, at that edge, where band j's desired value is the one at
  // its lower edge. Per band, the first such j with another value is found from two tables, so
  // that thousands of bands at one frequency cost no more than thousands anywhere else.
  std::vector<double> at_lower(nb);
  for (size_t j = 0; j < nb; ++j) at_lower[j] = band_value(Filter{}, report, j, bands[j].lower, 0.0).desired;
  std::vector<size_t> next_judged(nb + 1, nb), next_other(nb, nb);  // first judged band >= j; first after
  for (size_t j = nb; j-- > 0;) {                                   // judged band j with another value
    next_judged[j] = judged(bands[j]) ? j : next_judged[j + 1];
    if (!judged(bands[j])) continue;
    const size_t p = next_judged[j + 1];
    next_other[j] = p == nb || at_lower[p] != at_lower[j] ? p : next_other[p];
  }
  for (size_t i = 0; i + 1 < nb && out.size() < most; ++i) {
    if (!judged(bands[i])) continue;
    const double edge = bands[i].upper;
    const double value = band_value(Filter{}, report, i, edge, 0.0).desired;
    size_t j = next_judged[i + 1];
    while (j < nb && bands[j].lower <= edge && out.size() < most) {
      if (at_lower[j] != value) {
        if (conflict_at(report, i, j, edge, edge, c)) out.push_back(c);
        j = next_judged[j + 1];
      } else {
        j = next_other[j];
      }
    }
  }
  return out;
}

std::vector<int> bands_of(const DesignReport& report, const std::vector<double>& f) {
  std::vector<int> out(f.size(), -1);
  // Band by band over the sorted points it holds; a point keeps the first band that holds it.
  for (size_t b = 0; b < report.bands.size(); ++b) {
    const auto first = std::lower_bound(f.begin(), f.end(), report.bands[b].lower);
    const auto last = std::upper_bound(first, f.end(), report.bands[b].upper);
    for (auto it = first; it != last; ++it) {
      int& owner = out[static_cast<size_t>(it - f.begin())];
      if (owner < 0) owner = static_cast<int>(b);
    }
  }
  return out;
}

double stopband_gain(const DesignReport& rep) {
  std::vector<fir::Band> bands;
  for (const ReportBand& x : rep.bands) bands.push_back(engine_band(x));
  return cli::reference_gain(engine_type(rep.type), bands);
}

BandDb band_db(const DesignReport& rep, size_t b, double error, double gain) {
  const fir::FilterType type = engine_type(rep.type);
  const ReportBand& band = rep.bands[b];
  const fir::Band e = engine_band(band);
  BandDb r{cli::band_role(type, e), std::nullopt};
  if (r.role == cli::BandRole::kPass) {
    double about = band.value;
    if (band.desired_curve) about = band.relative_target > 0.0 ? 1.0 : cli::smallest_desired(e);
    r.db = cli::ripple_db(about, error);
  }
  if (r.role == cli::BandRole::kStop) r.db = cli::attenuation_db(gain, error);
  return r;
}

double stated_error(const ReportBand& band, const BandFigures& figures) {
  return band.relative_target > 0.0 ? figures.weighted * band.relative_target : figures.error;
}

Judgement judge(const Filter& h, const DesignReport& report, const BandPoints& grid, int nfcns,
                std::vector<double>& points, std::vector<double>& amp) {
  Judgement j;
  const size_t nb = report.bands.size();
  j.bands.assign(nb, BandFigures{});
  bool negative_weight = false;
  for (const ReportBand& b : report.bands) negative_weight = negative_weight || b.weight < 0.0;
  // The test of an exact zero, band by band in the band's own units: its largest |A - D| on the
  // grid against what it asks, the larger of its desired values and its deviation. Its weight
  // takes no part: a weight of 1e12 makes a weighted error of 1 out of an error of 1e-12.
  std::vector<double> band_error(nb, 0.0), band_scale(nb, 0.0);
  for (size_t b = 0; b < nb; ++b) {
    if (std::isfinite(report.bands[b].deviation)) band_scale[b] = std::fabs(report.bands[b].deviation);
  }
  const Series series = fold(h.taps, h.antisymmetric);
  // The amplitude at a grid point: the evaluation points hold every grid point.
  auto amplitude_at = [&](double f) {
    const auto it = std::lower_bound(points.begin(), points.end(), f);
    return it != points.end() && *it == f ? amp[static_cast<size_t>(it - points.begin())] : amplitude(series, f);
  };

  // On the design grid, the bands of weight 0 left out.
  Alternation& al = j.alternation;
  al.required = nfcns + 1;
  std::vector<double> e, bound, judged_f;
  std::vector<size_t> judged_band;
  for (const auto& [f, band] : grid) {
    const size_t b = static_cast<size_t>(band);
    const BandValue v = band_value(h, report, b, f, amplitude_at(f));
    j.bands[b].grid_weighted = std::max(j.bands[b].grid_weighted, std::fabs(v.weighted));
    if (!asks(report.bands[b])) continue;
    band_error[b] = std::max(band_error[b], std::fabs(v.error));
    band_scale[b] = std::max(band_scale[b], std::fabs(v.desired));
    e.push_back(v.weighted);
    judged_f.push_back(f);
    judged_band.push_back(b);
  }
  bound.assign(e.size(), 0.0);
  if (!h.half_units.empty()) {
    const std::vector<double> sums = rounding_sums(h.half_units, h.antisymmetric, judged_f);
    for (size_t i = 0; i < e.size(); ++i) bound[i] = rounding_bound(h, report, judged_band[i], judged_f[i], sums[i]);
  }
  al.points = e.size();
  std::vector<double> plain(e.size()), low(e.size()), high(e.size()), reach(e.size());
  std::vector<int> sign(e.size()), loose(e.size());
  for (size_t i = 0; i < e.size(); ++i) {
    al.max_error = std::max(al.max_error, std::fabs(e[i]));
    al.rounding = std::max(al.rounding, bound[i]);
    plain[i] = std::fabs(e[i]);
    low[i] = std::fabs(e[i]) - bound[i];
    high[i] = std::fabs(e[i]) + bound[i];
    sign[i] = sign_of(e[i]);
    loose[i] = low[i] > 0.0 ? sign[i] : 0;
    al.upper = std::max(al.upper, low[i]);
  }
  const double tol = kRelativeTolerance * al.max_error;
  for (size_t i = 0; i < e.size(); ++i) reach[i] = plain[i] + 2.0 * bound[i] + tol;
  al.reaching = alternating_count(reach, sign, al.max_error);
  al.best_level = best_level(plain, sign, al.required);
  al.ratio = al.best_level > 0.0 ? al.max_error / al.best_level : std::numeric_limits<double>::infinity();
  al.level_bound = best_level(high, loose, al.required);

  // On the evaluation points: every band, its local peaks refined between neighbours.
  std::vector<double> added;
  for (size_t b = 0; b < nb; ++b) {
    const ReportBand& band = report.bands[b];
    const auto first = std::lower_bound(points.begin(), points.end(), band.lower);
    const auto last = std::upper_bound(points.begin(), points.end(), band.upper);
    const std::vector<double> f(first, last);
    if (f.empty()) continue;
    const size_t offset = static_cast<size_t>(first - points.begin());
    std::vector<double> we(f.size()), ue(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
      const BandValue v = band_value(h, report, b, f[i], amp[offset + i]);
      we[i] = std::fabs(v.weighted);
      ue[i] = std::fabs(v.error);
    }
    auto weighted_at = [&](double x) { return std::fabs(band_value(h, report, b, x, amplitude(series, x)).weighted); };
    auto error_at = [&](double x) { return std::fabs(band_value(h, report, b, x, amplitude(series, x)).error); };
    BandFigures& out = j.bands[b];
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<double>& v = pass == 0 ? we : ue;
      double top = 0.0, at = f[0];
      for (size_t i = 0; i < f.size(); ++i) {
        if (v[i] > top) top = v[i], at = f[i];
      }
      // The peaks are refined apart (on two threads for long filters), then taken in order: a
      // peak counts while it reaches kPeakShare of the largest value so far, refined peaks included.
      std::vector<size_t> candidates;
      for (size_t i = 0; i < f.size() && f.size() > 1; ++i) {
        const bool peak = (i == 0 || v[i] >= v[i - 1]) && (i + 1 == f.size() || v[i] >= v[i + 1]);
        if (peak && v[i] >= kPeakShare * top && v[i] != 0.0) candidates.push_back(i);
      }
      std::vector<std::pair<double, double>> refined(candidates.size());
      for_ranges(
          candidates.size(), kGoldenSteps * static_cast<double>(series.amplitude.terms()), [&](size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
              const size_t i = candidates[k];
              const double a = f[i == 0 ? 0 : i - 1], c = f[i + 1 == f.size() ? i : i + 1];
              refined[k] =
                  pass == 0 ? refine_peak(weighted_at, a, c, f[i], v[i]) : refine_peak(error_at, a, c, f[i], v[i]);
            }
          });
      for (size_t k = 0; k < candidates.size(); ++k) {
        const size_t i = candidates[k];
        if (!(v[i] >= kPeakShare * top)) continue;
        const auto& best = refined[k];
        if (best.first != f[i]) added.push_back(best.first);
        if (best.second > top) top = best.second, at = best.first;
      }
      if (pass == 0) {
        out.weighted = top;
        out.at = at;
      } else {
        out.error = top;
      }
    }
    if (asks(band)) j.between = std::max(j.between, out.weighted);
  }
  // The refined peaks join the points, each with its amplitude.
  std::sort(added.begin(), added.end());
  added.erase(std::unique(added.begin(), added.end()), added.end());
  const std::vector<double> added_amp = amplitudes(series, added);
  std::vector<double> merged_f, merged_a;
  merged_f.reserve(points.size() + added.size());
  merged_a.reserve(points.size() + added.size());
  for (size_t p = 0, q = 0; p < points.size() || q < added.size();) {
    if (q == added.size() || (p < points.size() && points[p] <= added[q])) {
      if (q < added.size() && points[p] == added[q]) ++q;
      merged_f.push_back(points[p]);
      merged_a.push_back(amp[p++]);
    } else {
      merged_f.push_back(added[q]);
      merged_a.push_back(added_amp[q++]);
    }
  }
  points.swap(merged_f);
  amp.swap(merged_a);

  j.conflicts = band_conflicts(report, 1);
  if (negative_weight) {
    j.verdict = Verdict::kNotMinimax;
  } else if (!j.conflicts.empty()) {
    j.verdict = Verdict::kConflictingBands;
  } else if (std::equal(band_error.begin(), band_error.end(), band_scale.begin(),
                        [](double err, double asked) { return err <= kExactFraction * asked; })) {
    j.verdict = Verdict::kExact;
  } else if (al.upper > al.level_bound + tol) {
    j.verdict = Verdict::kNotEquiripple;
  } else if (al.best_level > 0.0 && al.max_error <= (1.0 + kDecisive) * al.best_level + tol) {
    j.verdict = Verdict::kOptimal;
  } else {
    j.verdict = Verdict::kUndecided;
  }
  return j;
}

}  // namespace firresp
