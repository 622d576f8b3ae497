#include "firresp/response.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

#include "engine/parallel.h"

namespace firresp {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr long double kPiLong = 3.141592653589793238462643383279502884L;
// Below this many terms times frequencies a list is evaluated on one thread: a second thread
// costs more to start than it saves.
constexpr double kThreadedWork = 4e6;
constexpr int kBlock = 4;  // frequencies rotated together in rounding_sums, independent chains

std::string pair_text(size_t a, size_t b, double x, double y) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "coefficients %zu and %zu (%.10g and %.10g)", a + 1, b + 1, x, y);
  return buf;
}

// sin(pi f) and cos(pi f), exact at the ends of 0..0.5 so that a forced zero is exactly zero.
void half_angle(double f, long double& s, long double& c) {
  if (f == 0.0) {
    s = 0.0L, c = 1.0L;
  } else if (f == 0.5) {
    s = 1.0L, c = 0.0L;
  } else {
    const long double x = kPiLong * static_cast<long double>(f);
    s = std::sin(x), c = std::cos(x);
  }
}

}  // namespace

Symmetry detect_symmetry(const std::vector<double>& taps, bool prefer_antisymmetric) {
  Symmetry s;
  const size_t n = taps.size();
  bool sym = true, anti = true;
  size_t first_sym_break = n, first_anti_break = n;
  for (size_t a = 0; a < n / 2; ++a) {
    const size_t b = n - 1 - a;
    if (sym && taps[a] != taps[b]) sym = false, first_sym_break = a;
    if (anti && taps[a] != -taps[b]) anti = false, first_anti_break = a;
  }
  const bool odd = n % 2 == 1;
  if (odd && anti && taps[n / 2] != 0.0) anti = false, first_anti_break = n / 2;

  if (sym && anti) {
    s.antisymmetric = prefer_antisymmetric;
  } else if (sym || anti) {
    s.antisymmetric = anti;
  } else {
    // The first pair at which both patterns have been broken: it fits neither, or it fits the
    // other pattern than the pairs before it (or it is the nonzero centre of an odd length).
    const size_t a = first_sym_break > first_anti_break ? first_sym_break : first_anti_break;
    const size_t b = n - 1 - a;
    if (a == n / 2 && odd) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "centre coefficient %zu is %.10g, not 0 as the antisymmetric pairs before it need",
                    a + 1, taps[a]);
      s.problem = buf;
    } else if (taps[a] != taps[b] && taps[a] != -taps[b]) {
      s.problem = pair_text(a, b, taps[a], taps[b]) + " are neither equal nor opposite";
    } else {
      s.problem = pair_text(a, b, taps[a], taps[b]) + (taps[a] == taps[b]
                                                           ? " are equal, while the pairs before them are opposite"
                                                           : " are opposite, while the pairs before them are equal");
    }
    return s;
  }
  s.symmetry_case = s.antisymmetric ? (odd ? 3 : 4) : (odd ? 1 : 2);
  return s;
}

const char* case_name(int symmetry_case) {
  switch (symmetry_case) {
    case 1: return "symmetric, odd length (case 1)";
    case 2: return "symmetric, even length (case 2)";
    case 3: return "antisymmetric, odd length (case 3)";
    case 4: return "antisymmetric, even length (case 4)";
    default: return "neither symmetric nor antisymmetric";
  }
}

Series fold(const std::vector<double>& taps, bool antisymmetric) {
  return Series{fir::Amplitude<long double>(taps, antisymmetric)};
}

double amplitude(const Series& series, double f) { return static_cast<double>(series.amplitude.at(f)); }

double amplitude(const std::vector<double>& taps, bool antisymmetric, double f) {
  return amplitude(fold(taps, antisymmetric), f);
}

std::vector<double> amplitudes(const Series& s, const std::vector<double>& f) {
  std::vector<double> out(f.size());
  for_ranges(f.size(), static_cast<double>(s.amplitude.terms()), [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) out[i] = amplitude(s, f[i]);
  });
  return out;
}

std::vector<double> rounding_sums(const std::vector<double>& d, bool antisymmetric, const std::vector<double>& f) {
  const size_t n = d.size();
  const bool odd = n % 2 == 1;
  // e_k: the half-units of the pair whose term is k, in the order of the series.
  const size_t terms = odd ? (n + 1) / 2 : n / 2;
  std::vector<double> e(terms, 0.0);
  for (size_t p = 0; p < n / 2; ++p) e[terms - 1 - p] = d[p] + d[n - 1 - p];
  const double centre = odd ? d[n / 2] : 0.0;  // counted whole, as the cosine of term 0 is
  std::vector<double> out(f.size());
  for_ranges(f.size(), 2.0 * static_cast<double>(terms), [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; i += kBlock) {
      const size_t m = std::min(end - i, static_cast<size_t>(kBlock));
      // Term k's phase: k w (odd lengths) or (k + 1/2) w, stepped by w from its start.
      double cw[kBlock], sw[kBlock], re[kBlock], im[kBlock], sum[kBlock];
      for (size_t j = 0; j < static_cast<size_t>(kBlock); ++j) {
        long double s = 0.0L, c = 1.0L;
        half_angle(f[i + std::min(j, m - 1)], s, c);
        cw[j] = static_cast<double>((c - s) * (c + s));
        sw[j] = static_cast<double>(2.0L * s * c);
        re[j] = odd ? 1.0 : static_cast<double>(c);
        im[j] = odd ? 0.0 : static_cast<double>(s);
        sum[j] = 0.0;
      }
      for (size_t k = 0; k < terms; ++k) {
        for (size_t j = 0; j < static_cast<size_t>(kBlock); ++j) {
          sum[j] += e[k] * std::fabs(antisymmetric ? im[j] : re[j]);
          const double r = re[j] * cw[j] - im[j] * sw[j];
          im[j] = im[j] * cw[j] + re[j] * sw[j];
          re[j] = r;
        }
      }
      for (size_t j = 0; j < m; ++j) out[i + j] = sum[j] + centre;
    }
  });
  return out;
}

void for_ranges(size_t n, double work_per_item, const std::function<void(size_t, size_t)>& body) {
  const bool two =
      n >= 2 && static_cast<double>(n) * work_per_item >= kThreadedWork && std::thread::hardware_concurrency() >= 2;
  fir::parallel_for(static_cast<int>(n), two ? 2 : 1,
                    [&](int begin, int end) { body(static_cast<size_t>(begin), static_cast<size_t>(end)); });
}

double slope_at_zero(const std::vector<double>& taps) {
  const size_t n = taps.size();
  double sum = 0.0;
  for (size_t a = 0; a < n / 2; ++a) {
    const double half_d = 0.5 * static_cast<double>(n - 1 - 2 * a);
    sum += (taps[a] - taps[n - 1 - a]) * half_d;
  }
  return kTwoPi * sum;
}

double decibels(double a) {
  const double m = std::fabs(a);
  if (m == 0.0) return kDecibelFloor;
  const double db = 20.0 * std::log10(m);
  return db < kDecibelFloor ? kDecibelFloor : db;
}

}  // namespace firresp
