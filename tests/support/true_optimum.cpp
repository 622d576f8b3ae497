/*
 * Checks a design's taps against its requirements without relying on the engine's grid. Amplitude
 * rebuilds the linear-phase amplitude from the taps in long double. DenseCheck samples the
 * weighted error over each counted interval at a quarter of the grid step, takes every local
 * extremum of the samples and refines it by golden-section search, and keeps the peaks in band
 * order. true_max_error returns the largest peak magnitude. IsTrueOptimum also counts sign
 * alternations among peaks near that maximum and compares the figures with the claimed deviation
 * and nfcns + 1.
 */
#include "tests/support/true_optimum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/linear_phase.h"

namespace firtest {

namespace {

constexpr long double kPiL = 3.141592653589793238462643383279502884L;
constexpr long double kGoldenL = 0.618033988749894848204586834365638118L;

// A(f) = sum_j b_j t(2 pi f (j + o)), t = cos (symmetric) or sin (antisymmetric), o = 0 for an
// odd length and 1/2 for an even one; b_j pairs the taps at distance j + o from the centre.
class Amplitude {
 public:
  // For n = 5, c = 2, so b0 = taps[2], b1 = taps[1] ± taps[3] and b2 = taps[0] ± taps[4]. An
  // antisymmetric centre tap sits under sin(0), so b0 is 0. For n = 4, m = 2, so b0 = taps[1] ±
  // taps[2] and b1 = taps[0] ± taps[3], each at a half-sample offset.
  explicit Amplitude(const std::vector<double>& taps, bool antisymmetric) : anti_(antisymmetric) {
    const std::size_t n = taps.size();
    const long double sign = antisymmetric ? -1.0L : 1.0L;
    if (n % 2 == 1) {
      const std::size_t c = n / 2;
      offset_ = 0.0L;
      b_.push_back(antisymmetric ? 0.0L : static_cast<long double>(taps[c]));
      for (std::size_t j = 1; j <= c; ++j) {
        b_.push_back(static_cast<long double>(taps[c - j]) + sign * static_cast<long double>(taps[c + j]));
      }
    } else {
      const std::size_t m = n / 2;
      offset_ = 0.5L;
      for (std::size_t j = 0; j < m; ++j) {
        b_.push_back(static_cast<long double>(taps[m - 1 - j]) + sign * static_cast<long double>(taps[m + j]));
      }
    }
  }

  // One Clenshaw pass yields both sum b_j cos(j theta) and sum b_j sin(j theta). The
  // angle-addition formulas then shift every term to (j + o) theta, which gives cos for the
  // symmetric case and sin for the antisymmetric one.
  long double at(long double f) const {
    const long double theta = 2.0L * kPiL * f;
    const long double c1 = std::cos(theta);
    long double y1 = 0.0L;
    long double y2 = 0.0L;
    // The loop runs from the top coefficient down to j = 1, and b_[0] is added after it so that
    // the cosine and sine sums can both be read off from y0 and y1.
    for (std::size_t j = b_.size(); j-- > 1;) {
      const long double y0 = b_[j] + 2.0L * c1 * y1 - y2;
      y2 = y1;
      y1 = y0;
    }
    const long double y0 = b_[0] + 2.0L * c1 * y1 - y2;
    const long double cs = y0 - y1 * c1;          // sum b_j cos(j theta)
    const long double sn = y1 * std::sin(theta);  // sum b_j sin(j theta)
    const long double co = std::cos(offset_ * theta);
    const long double so = std::sin(offset_ * theta);
    return anti_ ? co * sn + so * cs : co * cs - so * sn;
  }

  // dA/df at f = 0 of an antisymmetric amplitude: sum_j b_j 2 pi (j + o).
  long double slope_at_zero() const {
    long double s = 0.0L;
    for (std::size_t j = 0; j < b_.size(); ++j) s += b_[j] * 2.0L * kPiL * (static_cast<long double>(j) + offset_);
    return s;
  }

 private:
  bool anti_;
  long double offset_ = 0.0L;
  std::vector<long double> b_;
};

struct Peak {
  long double f, e;
};

struct Interval {
  double lo, hi;
  fir::Band band;
  bool limit_at_zero;
};

class DenseCheck {
 public:
  DenseCheck(const fir::Requirements& req, const std::vector<double>& taps)
      : req_(req), amplitude_(taps, fir::filter_case(req.taps, req.type).neg == 1) {
    const fir::FilterCase fc = fir::filter_case(req.taps, req.type);
    nfcns_ = fir::cosine_terms(req.taps, req.type);
    const double step = fir::grid_step(req.grid_density, nfcns_);
    // Where the error counts: every band of nonzero weight as given, except that a band reaching
    // a frequency where the symmetry forces A = 0 stops one grid step short of it (a
    // differentiator band of real slope keeps f = 0, where its relative error has a limit).
    std::vector<Interval> intervals;
    for (const fir::Band& b : req.bands) {
      if (b.weight == 0.0 && !b.weight_curve) continue;
      Interval iv{b.lower, b.upper, b, false};
      if (fir::zero_at_dc(fc) && b.lower == 0.0) {
        if (fir::weighted_by_inverse_f(req.type, b)) {
          iv.limit_at_zero = true;
        } else {
          iv.lo = step;
        }
      }
      if (fir::zero_at_nyquist(fc) && b.upper == 0.5) iv.hi = 0.5 - step;
      if (iv.hi >= iv.lo) intervals.push_back(iv);
    }
    const long double spacing = step / 4.0L;
    for (const Interval& iv : intervals) {
      const long double lo = iv.lo;
      const long double hi = iv.hi;
      // For example, an interval 0.1 wide with spacing 0.0025 gives 40 cells and 41 samples. A
      // zero-width interval gives 0 cells and a single sample at hi.
      const long long cells = hi > lo ? static_cast<long long>(std::ceil((hi - lo) / spacing)) : 0;
      std::vector<Peak> s;
      for (long long i = 0; i <= cells; ++i) {
        // The last sample is set to hi exactly rather than computed, so rounding cannot leave the
        // band edge unsampled. The same rule also avoids dividing by zero cells.
        const long double f = i == cells ? hi : lo + (hi - lo) * i / cells;
        s.push_back({f, error(iv, f)});
      }
      for (std::size_t i = 0; i < s.size(); ++i) {
        // The sign comes from the sample itself, so negative troughs count as peaks too. A sample
        // whose neighbours are equal to it still counts, so a flat run yields several peaks.
        const long double sg = s[i].e >= 0.0L ? 1.0L : -1.0L;
        if (i > 0 && sg * s[i].e < sg * s[i - 1].e) continue;
        if (i + 1 < s.size() && sg * s[i].e < sg * s[i + 1].e) continue;
        peaks_.push_back(refine(iv, s, i, sg));
      }
    }
    for (const Peak& p : peaks_) largest_ = std::max(largest_, std::fabs(p.e));
  }

  long double largest() const { return largest_; }
  int nfcns() const { return nfcns_; }

  // Alternating sign changes among the peaks that reach `floor`.
  int alternations(long double floor) const {
    int count = 0;
    int last = 0;
    for (const Peak& p : peaks_) {
      if (std::fabs(p.e) < floor) continue;
      const int s = p.e > 0.0L ? 1 : -1;
      // A run of peaks with the same sign counts once. Because last starts at 0, the first peak
      // always counts.
      if (s != last) {
        ++count;
        last = s;
      }
    }
    return count;
  }

 private:
  long double error(const Interval& iv, long double f) const {
    const fir::Band& b = iv.band;
    const bool relative = fir::weighted_by_inverse_f(req_.type, b);
    // A band's curves are its definition: read at the frequency rounded to double.
    const long double weight = b.weight_curve ? b.weight_curve(static_cast<double>(f)) : b.weight;
    // Here the relative error weight / f * (A - slope f) is replaced by its limit weight * (A'(0)
    // - slope).
    if (f == 0.0L && iv.limit_at_zero) return weight * (amplitude_.slope_at_zero() - b.value);
    long double d = req_.type == fir::FilterType::kDifferentiator ? b.value * f : b.value;
    if (b.desired_curve) d = b.desired_curve(static_cast<double>(f));
    const long double w = relative ? weight / f : weight;
    return w * (amplitude_.at(f) - d);
  }

  // The search bracket runs from the neighbouring sample on each side. At an interval end, the
  // bracket is one-sided and starts at the peak itself.
  Peak refine(const Interval& iv, const std::vector<Peak>& s, std::size_t i, long double sg) const {
    Peak best = s[i];
    long double a = s[i > 0 ? i - 1 : i].f;
    long double b = s[i + 1 < s.size() ? i + 1 : i].f;
    // With a single sample the bracket is empty, and the sample stands unrefined.
    if (!(b > a)) return best;
    long double x1 = b - kGoldenL * (b - a);
    long double x2 = a + kGoldenL * (b - a);
    long double e1 = error(iv, x1);
    long double e2 = error(iv, x2);
    // Forty steps shrink the bracket to about 0.618^40, or 4.4e-9, of its starting width.
    for (int step = 0; step < 40; ++step) {
      if (sg * e1 >= sg * e2) {
        b = x2;
        x2 = x1;
        e2 = e1;
        x1 = b - kGoldenL * (b - a);
        e1 = error(iv, x1);
      } else {
        a = x1;
        x1 = x2;
        e1 = e2;
        x2 = a + kGoldenL * (b - a);
        e2 = error(iv, x2);
      }
    }
    // The result is the best of the sample and the two final probes, so refinement never lowers a
    // peak.
    if (sg * e1 > sg * best.e) best = {x1, e1};
    if (sg * e2 > sg * best.e) best = {x2, e2};
    return best;
  }

  // This is held by reference, so req must outlive the check.
  const fir::Requirements& req_;
  Amplitude amplitude_;
  int nfcns_ = 0;
  std::vector<Peak> peaks_;
  long double largest_ = 0.0L;
};

}  // namespace

long double true_max_error(const fir::Requirements& req, const std::vector<double>& taps) {
  return DenseCheck(req, taps).largest();
}

::testing::AssertionResult IsTrueOptimum(const fir::Requirements& req, const std::vector<double>& taps, double dev,
                                         double rel_tol) {
  if (static_cast<int>(taps.size()) != req.taps) {
    return ::testing::AssertionFailure() << taps.size() << " taps for a length of " << req.taps;
  }
  const DenseCheck check(req, taps);
  const long double largest = check.largest();
  const int needed = check.nfcns() + 1;
  // Only peaks within rel_tol of the largest error count here. For example, a largest error of
  // 0.01 with rel_tol 1e-3 gives a floor of 0.00999.
  const int alternations = check.alternations(largest * (1.0L - rel_tol));
  const bool level = std::fabs(largest - dev) <= rel_tol * largest;
  if (level && alternations >= needed && std::isfinite(dev)) return ::testing::AssertionSuccess();
  char line[256];
  std::snprintf(line, sizeof line,
                "largest weighted error %.12Lg against the deviation %.12g (relative difference %.3Lg, "
                "tolerance %.3g); alternations within the tolerance of it: %d, needed %d",
                largest, dev, largest > 0 ? (largest - dev) / largest : 0.0L, rel_tol, alternations, needed);
  return ::testing::AssertionFailure() << line;
}

}  // namespace firtest
