// Linear-phase response of an impulse response h[0..N-1] with centre M = (N-1)/2.
//
// Symmetric, h[n] = h[N-1-n]:      H(f) = e^{-j2pi f M} A(f),   A(f) = sum_n h[n] cos(2pi f (n - M))
// Antisymmetric, h[n] = -h[N-1-n]: H(f) = j e^{-j2pi f M} A(f), A(f) = sum_n h[n] sin(2pi f (M - n))
//
// A is the real zero-phase amplitude that the design approximates; |H(f)| = |A(f)|. The four
// cases: 1 symmetric odd, 2 symmetric even, 3 antisymmetric odd, 4 antisymmetric even. Cases 3
// and 4 force A(0) = 0, cases 2 and 3 force A(0.5) = 0.
#pragma once

#include <string>
#include <vector>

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

// A(f) evaluated directly from the coefficients, pair by pair, in double.
double amplitude(const std::vector<double>& taps, bool antisymmetric, double f);

// lim_{f->0} A(f)/f = 2pi sum_n h[n] (M - n): the slope at 0 of an antisymmetric response.
double slope_at_zero(const std::vector<double>& taps);

// 20 log10 |a|, with a floor for an exact zero.
double decibels(double a);
constexpr double kDecibelFloor = -400.0;

}  // namespace firresp
