#include "firopt/judge.h"

#include <algorithm>
#include <cmath>

#include "engine/constants.h"
#include "engine/linear_phase.h"

namespace firopt {

namespace {

constexpr double kGolden = 0.6180339887498949;  // (sqrt 5 - 1) / 2
constexpr int kGoldenSteps = 30;                // bracket of two samples cut to 5e-7 of it

}  // namespace

Amplitude::Amplitude(const std::vector<double>& taps, bool antisymmetric)
    : anti_(antisymmetric), even_(taps.size() % 2 == 0) {
  const std::size_t n = taps.size();
  const double sign = antisymmetric ? -1.0 : 1.0;
  if (!even_) {
    const std::size_t c = n / 2;
    b_.push_back(antisymmetric ? 0.0 : taps[c]);
    for (std::size_t j = 1; j <= c; ++j) b_.push_back(taps[c - j] + sign * taps[c + j]);
  } else {
    const std::size_t m = n / 2;
    for (std::size_t j = 0; j < m; ++j) b_.push_back(taps[m - 1 - j] + sign * taps[m + j]);
  }
}

double Amplitude::at(double f) const {
  // C = sum b_j cos(j theta), S = sum b_j sin(j theta), theta = 2 pi f, from the Clenshaw
  // sequence y_k = b_k + 2 cos(theta) y_{k+1} - y_{k+2}: C = y_0 - cos(theta) y_1, S = sin(theta) y_1.
  // Reinsch: with cos(theta) >= 0, d_k = y_k - y_{k+1} and lambda = 2 cos(theta) - 2 = -4 sin^2(pi f);
  // otherwise d_k = y_k + y_{k+1} and lambda = 2 cos(theta) + 2 = 4 cos^2(pi f).
  const double sh = std::sin(fir::kPi * f);
  const double ch = std::cos(fir::kPi * f);
  const double c = std::cos(fir::kTwoPi * f);
  const double s = 2.0 * sh * ch;
  double y = 0.0, y1 = 0.0, d = 0.0, lambda = 0.0;
  if (c >= 0.0) {
    lambda = -4.0 * sh * sh;
    for (std::size_t k = b_.size(); k-- > 0;) {
      y1 = y;
      d = d + lambda * y1 + b_[k];
      y = y1 + d;
    }
  } else {
    lambda = 4.0 * ch * ch;
    for (std::size_t k = b_.size(); k-- > 0;) {
      y1 = y;
      d = b_[k] + lambda * y1 - d;
      y = d - y1;
    }
  }
  const double cs = d - 0.5 * lambda * y1;
  const double sn = s * y1;
  if (!even_) return anti_ ? sn : cs;
  return anti_ ? ch * sn + sh * cs : ch * cs - sh * sn;
}

double Amplitude::slope_at_zero() const {
  double sum = 0.0;
  const double o = even_ ? 0.5 : 0.0;
  for (std::size_t j = 0; j < b_.size(); ++j) sum += b_[j] * fir::kTwoPi * (static_cast<double>(j) + o);
  return sum;
}

namespace {

// The signed error of one band at f (its magnitude is what counts).
struct BandError {
  const Amplitude& a;
  fir::FilterType type;
  fir::Band band;
  bool relative;

  double operator()(double f) const {
    if (relative) {
      const double s = band.value;
      if (f == 0.0) return (a.slope_at_zero() - s) / std::fabs(s);
      return (a.at(f) - s * f) / (std::fabs(s) * f);
    }
    const double d = type == fir::FilterType::kDifferentiator ? band.value * f : band.value;
    return a.at(f) - d;
  }
};

double refine(const BandError& e, double lo, double hi, double sign, double best) {
  double a = lo, b = hi;
  double x1 = b - kGolden * (b - a);
  double x2 = a + kGolden * (b - a);
  double e1 = sign * e(x1);
  double e2 = sign * e(x2);
  for (int step = 0; step < kGoldenSteps; ++step) {
    if (e1 >= e2) {
      b = x2;
      x2 = x1;
      e2 = e1;
      x1 = b - kGolden * (b - a);
      e1 = sign * e(x1);
    } else {
      a = x1;
      x1 = x2;
      e1 = e2;
      x2 = a + kGolden * (b - a);
      e2 = sign * e(x2);
    }
  }
  return std::max(best, std::max(e1, e2));
}

}  // namespace

std::vector<double> band_errors(const fir::Requirements& req, const std::vector<bool>& relative,
                                const std::vector<double>& taps) {
  const fir::FilterCase fc = fir::filter_case(req.taps, req.type);
  const Amplitude amplitude(taps, fc.neg == 1);
  const double spacing =
      fir::grid_step(req.grid_density, fir::cosine_terms(req.taps, req.type)) / kJudgeFactor;
  std::vector<double> largest;
  std::vector<double> f, e;
  for (std::size_t k = 0; k < req.bands.size(); ++k) {
    const BandError error{amplitude, req.type, req.bands[k], relative[k]};
    const double lo = req.bands[k].lower;
    const double hi = req.bands[k].upper;
    const long long cells = hi > lo ? static_cast<long long>(std::ceil((hi - lo) / spacing)) : 0;
    f.clear();
    e.clear();
    for (long long i = 0; i <= cells; ++i) {
      const double x = i == cells ? hi : lo + (hi - lo) * (static_cast<double>(i) / static_cast<double>(cells));
      f.push_back(x);
      e.push_back(error(x));
    }
    double worst = 0.0;
    for (std::size_t i = 0; i < f.size(); ++i) {
      const double sign = e[i] >= 0.0 ? 1.0 : -1.0;
      const double here = sign * e[i];
      worst = std::max(worst, here);
      if (i > 0 && sign * e[i - 1] > here) continue;
      if (i + 1 < f.size() && sign * e[i + 1] > here) continue;
      const double a = f[i > 0 ? i - 1 : i];
      const double b = f[i + 1 < f.size() ? i + 1 : i];
      if (b > a) worst = refine(error, a, b, sign, worst);
    }
    largest.push_back(worst);
  }
  return largest;
}

}  // namespace firopt
