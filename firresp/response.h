// Linear-phase response of an impulse response h[0..N-1] with centre M = (N-1)/2.
//
// Symmetric, h[n] = h[N-1-n]:      H(f) = e^{-j2pi f M} A(f),   A(f) = sum_n h[n] cos(2pi f (n - M))
// Antisymmetric, h[n] = -h[N-1-n]: H(f) = j e^{-j2pi f M} A(f), A(f) = sum_n h[n] sin(2pi f (M - n))
//
// A is the real zero-phase amplitude that the design approximates; |H(f)| = |A(f)|. The four
// cases: 1 symmetric odd, 2 symmetric even, 3 antisymmetric odd, 4 antisymmetric even. Cases 3
// and 4 force A(0) = 0, cases 2 and 3 force A(0.5) = 0.
//
// Evaluation: the engine's fir::Amplitude<long double> (engine/amplitude.h), Clenshaw's recurrence
// in Reinsch's form on the pairs folded about the centre, in long double from sin(pi f), cos(pi f)
// in long double; where the symmetry holds A at zero (f = 0 in cases 3 and 4, f = 0.5 in cases 2
// and 3) the result is exactly 0.
//
// Accuracy. With K terms and S = sum |a_k|, the error is below 2e-20 K S plus the rounding of the
// result to double (tests/firresp: against the series summed term by term with each phase
// reduced exactly). A double sine or cosine per term would err by up to eps 2 pi f K per term
// from its argument alone (1e-12 S at 4095 taps).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/amplitude.h"

namespace firresp {

struct Symmetry {
  bool antisymmetric = false;
  int symmetry_case = 0;  // 1..4, 0 when the response is neither symmetric nor antisymmetric
  std::string problem;    // when neither: the first offending pair, for a message
};

// Pairs are compared exactly: a file holds each mirror value written from the same number.
// A response that is both (all pairs zero) is taken as symmetric unless `prefer_antisymmetric`.
Symmetry detect_symmetry(const std::vector<double>& taps, bool prefer_antisymmetric = false);

const char* case_name(int symmetry_case);

// The filter's pairs folded about the centre, ready to be summed at any frequency.
struct Series {
  fir::Amplitude<long double> amplitude;
};
Series fold(const std::vector<double>& taps, bool antisymmetric);

// A(f) by the recurrence above.
double amplitude(const Series& s, double f);
double amplitude(const std::vector<double>& taps, bool antisymmetric, double f);

// A at every frequency of `f`, each value the same double amplitude() gives there; long lists
// are shared between two threads.
std::vector<double> amplitudes(const Series& s, const std::vector<double>& f);

// sum_n d[n] |phi(n, f)| for nonnegative d (the rounding half-units of the coefficients), phi
// the cosine or sine of the term of tap n, at every frequency of `f`: the largest change of
// A(f) that changes of at most d[n] in each tap can make. The terms' phases are stepped by a
// rotation in double, which drifts by a few ulps per term (1e-12 at 4095 taps), far below the
// three digits the bound is printed to.
std::vector<double> rounding_sums(const std::vector<double>& d, bool antisymmetric, const std::vector<double>& f);

// body(begin, end) over the items 0..n, split between two threads by fir::parallel_for
// (engine/parallel.h) when the work (items times the work of one, in terms summed) is large
// enough; each item's result must not depend on the split, so that one thread and two give the
// same values.
void for_ranges(size_t n, double work_per_item, const std::function<void(size_t, size_t)>& body);

// lim_{f->0} A(f)/f = 2pi sum_n h[n] (M - n): the slope at 0 of an antisymmetric response.
double slope_at_zero(const std::vector<double>& taps);

// 20 log10 |a|, with a floor for an exact zero.
double decibels(double a);
constexpr double kDecibelFloor = -400.0;

}  // namespace firresp
