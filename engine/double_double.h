// Double-double arithmetic: a value hi + lo, |lo| at most half an ulp of hi (some 106 bits), from
// IEEE double operations alone, so every platform gives the same doubles (long double is 64
// bits of mantissa on x87 and 113 in software elsewhere). Products are exact by Veltkamp's
// splitting (no fused multiply-add: it is a slow library call where the hardware lacks it),
// sums by Knuth's two-sum.
#pragma once

#include <cmath>

namespace fir {

struct DoubleDouble {
  double hi = 0.0;
  double lo = 0.0;
  constexpr DoubleDouble() = default;
  constexpr DoubleDouble(double h) : hi(h) {}  // NOLINT: a double is a double-double
  constexpr DoubleDouble(double h, double l) : hi(h), lo(l) {}
};

namespace dd {

// s + e = a + b exactly.
inline DoubleDouble two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// The same where |a| >= |b| (or a = 0).
inline DoubleDouble quick_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo with hi, lo of 26 bits each (Veltkamp); magnitudes near the top of the range are
// scaled down first so that 2^27 a cannot overflow.
inline void split(double a, double& hi, double& lo) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  constexpr double kBig = 0x1p995;
  if (a > kBig || a < -kBig) {
    const double s = a * 0x1p-28;
    const double c = kSplitter * s;
    const double h = c - (c - s);
    hi = h * 0x1p28;
    lo = (s - h) * 0x1p28;
    return;
  }
  const double c = kSplitter * a;
  hi = c - (c - a);
  lo = a - hi;
}

// p + e = a b exactly (barring underflow).
inline DoubleDouble two_prod(double a, double b) {
  const double p = a * b;
  double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

}  // namespace dd

inline DoubleDouble operator-(DoubleDouble a) { return {-a.hi, -a.lo}; }

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = dd::two_sum(a.hi, b.hi);
  const DoubleDouble t = dd::two_sum(a.lo, b.lo);
  s.lo += t.hi;
  s = dd::quick_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return dd::quick_two_sum(s.hi, s.lo);
}

inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + -b; }

// A double added: one two-sum fewer.
inline DoubleDouble operator+(DoubleDouble a, double b) {
  DoubleDouble s = dd::two_sum(a.hi, b);
  s.lo += a.lo;
  return dd::quick_two_sum(s.hi, s.lo);
}

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
  DoubleDouble p = dd::two_prod(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return dd::quick_two_sum(p.hi, p.lo);
}

// Times a double: one product fewer.
inline DoubleDouble operator*(DoubleDouble a, double b) {
  DoubleDouble p = dd::two_prod(a.hi, b);
  p.lo += a.lo * b;
  return dd::quick_two_sum(p.hi, p.lo);
}

// Long division: three quotient digits, each remainder formed exactly enough.
inline DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
  const double q1 = a.hi / b.hi;
  DoubleDouble r = a - b * q1;
  const double q2 = r.hi / b.hi;
  r = r - b * q2;
  const double q3 = r.hi / b.hi;
  return dd::quick_two_sum(q1, q2) + q3;
}

inline DoubleDouble& operator+=(DoubleDouble& a, DoubleDouble b) { return a = a + b; }
inline DoubleDouble& operator*=(DoubleDouble& a, DoubleDouble b) { return a = a * b; }

inline DoubleDouble fabs(DoubleDouble a) { return a.hi < 0.0 ? -a : a; }

// a = m 2^e with |m.hi| in [0.5, 1) (m = a for 0, infinities and NaN).
inline DoubleDouble frexp(DoubleDouble a, int* e) {
  const double h = std::frexp(a.hi, e);
  return {h, std::ldexp(a.lo, -*e)};
}

inline DoubleDouble ldexp(DoubleDouble a, int e) { return {std::ldexp(a.hi, e), std::ldexp(a.lo, e)}; }

}  // namespace fir
