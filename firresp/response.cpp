#include "firresp/response.h"

#include <cmath>
#include <cstdio>

namespace firresp {

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::string pair_text(size_t a, size_t b, double x, double y) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "coefficients %zu and %zu (%.10g and %.10g)", a + 1, b + 1, x, y);
  return buf;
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
      std::snprintf(buf, sizeof buf,
                    "centre coefficient %zu is %.10g, not 0 as the antisymmetric pairs before it need", a + 1,
                    taps[a]);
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

double amplitude(const std::vector<double>& taps, bool antisymmetric, double f) {
  const size_t n = taps.size();
  // Pairs n and N-1-n sit at +-(M - n) around the centre; d = 2(M - n) = N - 1 - 2n is an integer.
  double sum = 0.0;
  for (size_t a = 0; a < n / 2; ++a) {
    const double d = static_cast<double>(n - 1 - 2 * a);
    const double arg = kTwoPi * f * (0.5 * d);
    if (antisymmetric) {
      sum += (taps[a] - taps[n - 1 - a]) * std::sin(arg);
    } else {
      sum += (taps[a] + taps[n - 1 - a]) * std::cos(arg);
    }
  }
  if (n % 2 == 1 && !antisymmetric) sum += taps[n / 2];
  return sum;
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
