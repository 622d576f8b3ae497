// The engine's own elementary functions (engine/elementary.h): exact values at the special
// arguments, and against MPFR (200 bits, then rounded to nearest) on tables of edge cases and
// on 10^5 pseudo-random arguments per function across its ranges. sin_pi and cos_pi must stay
// within 0.6 ulp (they promise 1; the largest error is printed); the double-double ones must
// equal the correctly rounded value.
#include "engine/elementary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if FIRDESIGN_MPFR
#include <mpfr.h>
#endif

namespace {

namespace fm = fir::math;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Equality that counts any two NaNs as equal and tells +0 from -0 by the sign bit, so a test
// expecting -0 fails on +0: same(0.0, -0.0) is false, same(kNaN, -kNaN) is true.
bool same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// One checked call: its text for the failure message, the value computed when the case list is
// built, and the value it must equal under same.
struct Exact {
  const char* call;
  double value;
  double expected;
};

// Every comparison goes through same, so the sign of each expected zero matters: sin(-0) and
// tan(-0) must give -0, while sin_pi(-0), sin_pi(-3) and the other integer sin_pi cases must give
// +0.
TEST(Elementary, ExactValuesAndSpecialCases) {
  // The values are computed while this list is built; they are only compared in the loop at the
  // end of the test, after the powers of ten.
  std::vector<Exact> cases = {
      {"sin_pi(0)", fm::sin_pi(0.0), 0.0},
      {"sin_pi(-0)", fm::sin_pi(-0.0), 0.0},
      {"sin_pi(1)", fm::sin_pi(1.0), 0.0},
      {"sin_pi(-3)", fm::sin_pi(-3.0), 0.0},
      {"sin_pi(2^60 + 2)", fm::sin_pi(0x1p60 + 2048.0), 0.0},
      {"sin_pi(1e300)", fm::sin_pi(1e300), 0.0},
      {"sin_pi(2^45 + 0.5)", fm::sin_pi(0x1p45 + 0.5), 1.0},
      {"sin_pi(2^45 - 0.5)", fm::sin_pi(0x1p45 - 0.5), -1.0},
      {"sin_pi(-(2^50 + 1))", fm::sin_pi(-(0x1p50 + 1)), 0.0},
      {"cos_pi(2^45 + 0.5)", fm::cos_pi(0x1p45 + 0.5), 0.0},
      {"cos_pi(2^46 + 1)", fm::cos_pi(0x1p46 + 1), -1.0},
      {"sin_pi(0.5)", fm::sin_pi(0.5), 1.0},
      {"sin_pi(-0.5)", fm::sin_pi(-0.5), -1.0},
      {"sin_pi(1.5)", fm::sin_pi(1.5), -1.0},
      {"sin_pi(2.5)", fm::sin_pi(2.5), 1.0},
      {"sin_pi(1/6)", fm::sin_pi(1.0 / 6), 0.5},
      {"sin_pi(1/4)", fm::sin_pi(0.25), 0.7071067811865476},
      {"sin_pi(inf)", fm::sin_pi(kInf), kNaN},
      {"sin_pi(nan)", fm::sin_pi(kNaN), kNaN},
      {"cos_pi(0)", fm::cos_pi(0.0), 1.0},
      {"cos_pi(-0)", fm::cos_pi(-0.0), 1.0},
      {"cos_pi(1)", fm::cos_pi(1.0), -1.0},
      {"cos_pi(-7)", fm::cos_pi(-7.0), -1.0},
      {"cos_pi(0.5)", fm::cos_pi(0.5), 0.0},
      {"cos_pi(-0.5)", fm::cos_pi(-0.5), 0.0},
      {"cos_pi(1.5)", fm::cos_pi(1.5), 0.0},
      {"cos_pi(1e6 + 0.5)", fm::cos_pi(1e6 + 0.5), 0.0},
      {"cos_pi(1/3)", fm::cos_pi(1.0 / 3), 0.5},
      {"cos_pi(-inf)", fm::cos_pi(-kInf), kNaN},
      {"sin(-0)", fm::sin(-0.0), -0.0},
      {"sin(inf)", fm::sin(kInf), kNaN},
      {"cos(0)", fm::cos(0.0), 1.0},
      {"tan(-0)", fm::tan(-0.0), -0.0},
      {"tan(nan)", fm::tan(kNaN), kNaN},
      {"acos(1)", fm::acos(1.0), 0.0},
      {"acos(-1)", fm::acos(-1.0), 3.141592653589793},
      {"acos(0)", fm::acos(0.0), 1.5707963267948966},
      {"acos(1.0000000000000002)", fm::acos(1.0000000000000002), kNaN},
      {"acos(-2)", fm::acos(-2.0), kNaN},
      {"exp(0)", fm::exp(0.0), 1.0},
      {"exp(-0)", fm::exp(-0.0), 1.0},
      {"exp(1)", fm::exp(1.0), 2.718281828459045},
      {"exp(710)", fm::exp(710.0), kInf},
      {"exp(inf)", fm::exp(kInf), kInf},
      {"exp(-inf)", fm::exp(-kInf), 0.0},
      {"exp(-745.2)", fm::exp(-745.2), 0.0},
      {"exp(-745)", fm::exp(-745.0), 0x1p-1074},
      {"exp(ln(max))", fm::exp(709.782712893384), 1.7976931348622732e308},
      {"expm1(-0)", fm::expm1(-0.0), -0.0},
      {"expm1(-inf)", fm::expm1(-kInf), -1.0},
      {"expm1(inf)", fm::expm1(kInf), kInf},
      {"expm1(1e-300)", fm::expm1(1e-300), 1e-300},
      {"log(1)", fm::log(1.0), 0.0},
      {"log(0)", fm::log(0.0), -kInf},
      {"log(-0)", fm::log(-0.0), -kInf},
      {"log(-1)", fm::log(-1.0), kNaN},
      {"log(inf)", fm::log(kInf), kInf},
      {"log(2)", fm::log(2.0), 0.6931471805599453},
      {"log(min subnormal)", fm::log(0x1p-1074), -744.4400719213812},
      {"log1p(-0)", fm::log1p(-0.0), -0.0},
      {"log1p(-1)", fm::log1p(-1.0), -kInf},
      {"log1p(-2)", fm::log1p(-2.0), kNaN},
      {"log1p(inf)", fm::log1p(kInf), kInf},
      {"log10(1000)", fm::log10(1000.0), 3.0},
      {"log10(0.001)", fm::log10(0.001), -3.0},
      {"log10(0)", fm::log10(0.0), -kInf},
      {"log10(-1)", fm::log10(-1.0), kNaN},
      {"pow(10, -2)", fm::pow(10.0, -2.0), 0.01},
      {"pow(2, 0.5)", fm::pow(2.0, 0.5), 1.4142135623730951},
      {"pow(2, -1074)", fm::pow(2.0, -1074.0), 0x1p-1074},
      {"pow(2, 1024)", fm::pow(2.0, 1024.0), kInf},
      {"pow(nan, 0)", fm::pow(kNaN, 0.0), 1.0},
      {"pow(nan, -0)", fm::pow(kNaN, -0.0), 1.0},
      {"pow(1, nan)", fm::pow(1.0, kNaN), 1.0},
      {"pow(1, inf)", fm::pow(1.0, kInf), 1.0},
      {"pow(nan, 1)", fm::pow(kNaN, 1.0), kNaN},
      {"pow(2, nan)", fm::pow(2.0, kNaN), kNaN},
      {"pow(-8, 1/3)", fm::pow(-8.0, 1.0 / 3), kNaN},
      {"pow(-2, 3)", fm::pow(-2.0, 3.0), -8.0},
      {"pow(-2, -3)", fm::pow(-2.0, -3.0), -0.125},
      {"pow(-2, 4)", fm::pow(-2.0, 4.0), 16.0},
      {"pow(-2, 2^60)", fm::pow(-2.0, 0x1p60), kInf},
      {"pow(-0.5, 2^60 + 1)", fm::pow(-0.5, 0x1p60), 0.0},
      {"pow(0, -1)", fm::pow(0.0, -1.0), kInf},
      {"pow(-0, -1)", fm::pow(-0.0, -1.0), -kInf},
      {"pow(-0, -2)", fm::pow(-0.0, -2.0), kInf},
      {"pow(-0, -0.5)", fm::pow(-0.0, -0.5), kInf},
      {"pow(-0, 3)", fm::pow(-0.0, 3.0), -0.0},
      {"pow(-0, 0.5)", fm::pow(-0.0, 0.5), 0.0},
      {"pow(0, -inf)", fm::pow(0.0, -kInf), kInf},
      {"pow(-1, inf)", fm::pow(-1.0, kInf), 1.0},
      {"pow(-1, -inf)", fm::pow(-1.0, -kInf), 1.0},
      {"pow(0.5, inf)", fm::pow(0.5, kInf), 0.0},
      {"pow(0.5, -inf)", fm::pow(0.5, -kInf), kInf},
      {"pow(-3, inf)", fm::pow(-3.0, kInf), kInf},
      {"pow(3, -inf)", fm::pow(3.0, -kInf), 0.0},
      {"pow(inf, -1)", fm::pow(kInf, -1.0), 0.0},
      {"pow(inf, 0.5)", fm::pow(kInf, 0.5), kInf},
      {"pow(-inf, 3)", fm::pow(-kInf, 3.0), -kInf},
      {"pow(-inf, 2)", fm::pow(-kInf, 2.0), kInf},
      {"pow(-inf, -3)", fm::pow(-kInf, -3.0), -0.0},
      {"pow(-inf, -0.5)", fm::pow(-kInf, -0.5), 0.0},
      {"pow(-inf, 0.5)", fm::pow(-kInf, 0.5), kInf},
      {"pow(10, 400)", fm::pow(10.0, 400.0), kInf},
      {"pow(-10, 401)", fm::pow(-10.0, 401.0), -kInf},
      {"pow(10, -400)", fm::pow(10.0, -400.0), 0.0},
  };
  // p is 10^k on each pass, multiplied by 10 after the checks. For example, at k = 3 p is 1000,
  // and log10(1000) must be exactly 3.0 and pow(10, 3) exactly 1000.
  double p = 1;
  for (int k = 0; k <= 22; ++k, p *= 10) {  // 10^k exact up to 10^22
    const std::string call = "log10(1e" + std::to_string(k) + ")";
    EXPECT_TRUE(same(fm::log10(p), k)) << call << " = " << fm::log10(p);
    EXPECT_TRUE(same(fm::pow(10.0, k), p)) << "pow(10, " << k << ") = " << fm::pow(10.0, k);
  }
  // Each case reports its call text and the value it got, so one run lists every mismatch instead
  // of stopping at the first.
  for (const Exact& c : cases) EXPECT_TRUE(same(c.value, c.expected)) << c.call << " = " << c.value;
}

// Beyond 2^32 the radians are reduced modulo 2 pi's double: not sin x's digits, but values of a
// sine and a cosine of one angle.
TEST(Elementary, HugeRadiansGiveSineAndCosineValues) {
  // From 2^32 up to the largest double. The check is not against sin x itself but that the results
  // are a consistent sine and cosine pair: both within [-1, 1] and s^2 + c^2 within 1e-15 of 1.
  for (const double x : {0x1p32, -1e20, 1e300, std::numeric_limits<double>::max()}) {
    const double s = fm::sin(x), c = fm::cos(x);
    EXPECT_TRUE(std::fabs(s) <= 1 && std::fabs(c) <= 1 && std::fabs(s * s + c * c - 1) < 1e-15)
        << "x = " << x << ": sin " << s << ", cos " << c;
    // tan must match the ratio of the sine and cosine just computed, to a relative 1e-14 of that
    // ratio.
    EXPECT_NEAR(fm::tan(x), s / c, 1e-14 * std::fabs(s / c)) << "x = " << x;
  }
}

// sin_cos_pi gives the doubles of sin_pi and cos_pi.
TEST(Elementary, SinCosPiIsSinPiAndCosPi) {
  // A fixed seed, so every run checks the same arguments.
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> uniform(-3, 3);
  for (int i = 0; i < 100000; ++i) {
    // The first 64 arguments are the multiples of 1/8 from -4 (i = 0) to 3.875 (i = 63), which
    // include the integers and half-integers where the results are exact. The rest are uniform in
    // [-3, 3).
    const double x = i < 64 ? i * 0.125 - 4 : uniform(gen);
    double s, c;
    fm::sin_cos_pi(x, s, c);
    // ASSERT stops the test at the first argument where either result differs from its separate
    // function.
    ASSERT_TRUE(same(s, fm::sin_pi(x)) && same(c, fm::cos_pi(x))) << "x = " << x;
  }
}

#if FIRDESIGN_MPFR

// Arguments: uniform in [lo, hi]; magnitudes log-uniform in [lo, hi], of either sign (kLog)
// or positive (kLogPositive); or near lo, by up to 8 ulps or by up to hi relative (kNear).
struct Range {
  // kind picks how arguments are drawn from lo and hi. For kNear, lo is the centre and hi the
  // relative spread.
  enum Kind { kUniform, kLog, kLogPositive, kNear } kind;
  double lo;
  double hi;
};

// count is split evenly over the ranges, and any remainder is dropped: 100000 over 6 ranges gives
// 16666 each, 99996 in all. The arguments come out in the order of the ranges.
std::vector<double> arguments(const std::vector<Range>& ranges, int count, std::uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::vector<double> xs;
  const int per = count / static_cast<int>(ranges.size());
  for (const Range& r : ranges) {
    for (int i = 0; i < per; ++i) {
      double x = 0;
      if (r.kind == Range::kUniform) {
        // A uniform draw in [lo, hi).
        x = std::uniform_real_distribution<double>(r.lo, r.hi)(gen);
      } else if (r.kind != Range::kNear) {
        // The exponent is drawn uniformly between log2 lo and log2 hi, so each binade gets about
        // the same share. This needs lo > 0: for 0x1p-1074 to 0x1p-20, e lies in [-1074, -20).
        const double e = std::uniform_real_distribution<double>(std::log2(r.lo), std::log2(r.hi))(gen);
        x = std::exp2(e);
        // Only kLog draws a sign bit; kLogPositive keeps x positive.
        if (r.kind == Range::kLog && (gen() & 1)) x = -x;
      } else {
        // kNear alternates. Even i step a few ulps from lo. Odd i scale lo by 1 + d with |d| < hi:
        // for lo = pio2 and hi = 1e-9, x is within a relative 1e-9 of pio2.
        x = r.lo;
        if (i % 2 == 0) {
          // gen() % 16 - 8 lies in -8..7, so the step is up to 8 ulps below lo or up to 7 above.
          const int ulps = static_cast<int>(gen() % 16) - 8;
          for (int u = 0; u < std::abs(ulps); ++u) x = std::nextafter(x, ulps < 0 ? -kInf : kInf);
        } else {
          x = r.lo * (1 + std::uniform_real_distribution<double>(-r.hi, r.hi)(gen));
        }
      }
      xs.push_back(x);
    }
  }
  return xs;
}

// MPFR's value at 200 bits.
class Big {
 public:
  // Each Big owns a 200-bit MPFR number that its destructor clears. Copying is deleted because a
  // copy would share the storage both destructors clear.
  Big() { mpfr_init2(v_, 200); }
  ~Big() { mpfr_clear(v_); }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// A double fits exactly in 200 bits, so x enters MPFR unchanged. The function is rounded to
// nearest at 200 bits, then rounded once more to the nearest double.
double correctly_rounded(MpfrFunction f, double x) {
  Big a, r;
  mpfr_set_d(a.get(), x, MPFR_RNDN);
  f(r.get(), a.get(), MPFR_RNDN);
  return mpfr_get_d(r.get(), MPFR_RNDN);
}

// A function under test, the MPFR function it must match after rounding, and the ranges its
// arguments are drawn from.
struct DoubleDouble {
  const char* name;
  double (*ours)(double);
  MpfrFunction reference;
  std::vector<Range> ranges;
};

TEST(Elementary, CorrectlyRoundedAgainstMpfr) {
  using R = Range;
  // The double nearest pi/2. The kNear ranges centre on multiples of it, where sin, cos or tan
  // come near a zero or a pole.
  const double pio2 = 1.5707963267948966;
  const std::vector<DoubleDouble> functions = {
      {"sin",
       fm::sin,
       mpfr_sin,
       {{R::kUniform, -10, 10},
        {R::kLog, 0x1p-40, 0x1p32},
        {R::kNear, pio2, 1e-9},
        {R::kNear, 2 * pio2, 1e-12},
        {R::kNear, 1e6 * pio2, 1e-15},
        {R::kLog, 0x1p-1074, 0x1p-20}}},
      {"cos",
       fm::cos,
       mpfr_cos,
       {{R::kUniform, -10, 10},
        {R::kLog, 0x1p-40, 0x1p32},
        {R::kNear, pio2, 1e-9},
        {R::kNear, 3 * pio2, 1e-12},
        {R::kNear, 0x1p-20, 1}}},
      {"tan",
       fm::tan,
       mpfr_tan,
       {{R::kUniform, -10, 10},
        {R::kLog, 0x1p-40, 0x1p32},
        {R::kNear, pio2, 1e-9},
        {R::kNear, 2 * pio2, 1e-9},
        {R::kNear, 0.7853981633974483, 1e-3}}},
      {"acos",
       fm::acos,
       mpfr_acos,
       {{R::kUniform, -1, 1},
        {R::kNear, 1, 1e-6},
        {R::kNear, -1, 1e-6},
        {R::kLog, 0x1p-60, 1},
        {R::kNear, 0.5, 1e-6},
        {R::kNear, -0.5, 1e-6}}},
      {"exp",
       fm::exp,
       mpfr_exp,
       {{R::kUniform, -745.2, 709.8},
        {R::kUniform, -1, 1},
        {R::kLog, 0x1p-1074, 1},
        {R::kUniform, 700, 709.79},
        {R::kUniform, -745.2, -700}}},
      {"expm1",
       fm::expm1,
       mpfr_expm1,
       {{R::kUniform, -40, 709.7},
        {R::kUniform, -1, 1},
        {R::kLog, 0x1p-1074, 1},
        {R::kUniform, -45, -30},
        {R::kNear, 0x1p-40, 1}}},
      {"log",
       fm::log,
       mpfr_log,
       {{R::kLogPositive, 0x1p-1074, 0x1p1023},
        {R::kNear, 1, 1e-3},
        {R::kNear, 1, 1e-12},
        {R::kUniform, 0.5, 2},
        {R::kNear, 0.7071067811865476, 1e-6}}},
      {"log1p",
       fm::log1p,
       mpfr_log1p,
       {{R::kLog, 0x1p-1074, 1},
        {R::kLogPositive, 1, 0x1p1023},
        {R::kNear, -1, 1e-9},
        {R::kUniform, -1, 1},
        {R::kNear, -0.29289321881345254, 1e-6}}},
      {"log10",
       fm::log10,
       mpfr_log10,
       {{R::kLogPositive, 0x1p-1074, 0x1p1023},
        {R::kNear, 1, 1e-3},
        {R::kNear, 10, 1e-9},
        {R::kNear, 1e-5, 1e-9},
        {R::kUniform, 0.5, 2}}},
  };
  // Every function draws 100000 arguments from seed 11, each through its own ranges.
  for (const DoubleDouble& f : functions) {
    const std::vector<double> xs = arguments(f.ranges, 100000, 11);
    int wrong = 0;
    for (const double x : xs) {
      const double want = correctly_rounded(f.reference, x);
      const double got = f.ours(x);
      // Every mismatch is counted, but only the first five are reported with their arguments in
      // hexadecimal.
      if (!same(got, want) && ++wrong <= 5)
        ADD_FAILURE() << f.name << "(" << std::hexfloat << x << ") = " << got << ", not " << want;
    }
    EXPECT_EQ(wrong, 0) << f.name << ": " << wrong << " of " << xs.size() << " not correctly rounded";
  }
}

// sin(pi x) or cos(pi x) at 200 bits; the values at multiples of 1/2 exactly.
void pi_reference(bool sine, double x, Big& out) {
  // fmod by 2 is exact and keeps x's sign, so r lies in (-2, 2) and pi*r stays small even for huge
  // x. When 2r is an integer, x is a multiple of 1/2 and the result is set exactly, instead of
  // coming from MPFR's rounded pi.
  const double r = std::fmod(x, 2.0);  // exact
  if (2 * r == std::trunc(2 * r)) {
    // Adding 4 makes the remainder non-negative. For x = -0.5: 2r = -1, m = 3, so the sine is
    // sines[3] = -1 and the cosine is sines[0] = 0. For x = 1.5: 2r = 3, m = 3, with the same
    // results.
    const int m = static_cast<int>(2 * r + 4) % 4;  // x = m/2 (mod 2)
    const int sines[] = {0, 1, 0, -1};
    mpfr_set_si(out.get(), sine ? sines[m] : sines[(m + 1) % 4], MPFR_RNDN);
    return;
  }
  // Otherwise pi is taken at 200 bits, multiplied by r, and the sine or cosine is taken at that
  // precision.
  Big t;
  mpfr_const_pi(t.get(), MPFR_RNDN);
  mpfr_mul_d(t.get(), t.get(), r, MPFR_RNDN);
  if (sine)
    mpfr_sin(out.get(), t.get(), MPFR_RNDN);
  else
    mpfr_cos(out.get(), t.get(), MPFR_RNDN);
}

// |got - exact| in ulps of the exact value (as a double, subnormals included).
double ulp_error(double got, Big& exact) {
  // When the exact value is zero, any nonzero result counts as an infinite error. This forces
  // exact zeros at the half-integers.
  if (mpfr_zero_p(exact.get())) return got == 0 ? 0 : kInf;
  Big d;
  mpfr_sub_d(d.get(), exact.get(), got, MPFR_RNDN);
  // MPFR's exponent E puts the value in [2^(E-1), 2^E), so one ulp of a double there is 2^(E-53),
  // and never below 2^-1074 for subnormals. For an exact value of 1, E = 1 and the ulp is 2^-52.
  const long e = std::max(mpfr_get_exp(exact.get()) - 53, -1074L);
  // Scaling the difference by 2^-e expresses it in those ulps.
  mpfr_mul_2si(d.get(), d.get(), -e, MPFR_RNDN);
  return std::fabs(mpfr_get_d(d.get(), MPFR_RNDN));
}

TEST(Elementary, SinPiCosPiWithinSixTenthsOfAnUlp) {
  using R = Range;
  const std::vector<Range> ranges = {
      {R::kUniform, -4, 4},   {R::kLog, 0x1p-1074, 0.25}, {R::kNear, 0.5, 1e-9},     {R::kNear, 1, 1e-9},
      {R::kNear, 0.25, 1e-3}, {R::kNear, 1.0 / 6, 1e-6},  {R::kNear, 1.0 / 3, 1e-6}, {R::kUniform, 0.2, 0.3},
      {R::kLog, 1, 0x1p60},   {R::kNear, 0.75, 1e-3},
  };
  // Seed 5. The same arguments serve the sine pass and the cosine pass.
  const std::vector<double> xs = arguments(ranges, 100000, 5);
  for (const bool sine : {true, false}) {
    double worst = 0, worst_x = 0;
    for (const double x : xs) {
      Big exact;
      pi_reference(sine, x, exact);
      const double e = ulp_error(sine ? fm::sin_pi(x) : fm::cos_pi(x), exact);
      // The largest error and the argument where it occurred are kept for the printout and the
      // failure message.
      if (e > worst) worst = e, worst_x = x;
    }
    // The worst error is printed even when the test passes, so the margin below the promised 1 ulp
    // stays visible.
    std::printf("%s: largest error %.3f ulp (x = %a) over %zu arguments\n", sine ? "sin_pi" : "cos_pi", worst, worst_x,
                xs.size());
    EXPECT_LE(worst, 0.6) << (sine ? "sin_pi(" : "cos_pi(") << std::hexfloat << worst_x << ")";
  }
}

// Five blocks of 20000 pairs: x over 2^-40..2^40 with moderate y; x within 1e-6 of 1 with |y| up
// to 1e8; negative x with integer y, where the sign follows y's parity; x in [0, 20) with |y| < 1;
// and results near the overflow and underflow limits.
TEST(Elementary, PowCorrectlyRoundedAgainstMpfr) {
  std::mt19937_64 gen(3);
  auto uniform = [&gen](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
  std::vector<std::pair<double, double>> args;
  for (int i = 0; i < 20000; ++i) args.emplace_back(std::exp2(uniform(-40, 40)), uniform(-25, 25));
  for (int i = 0; i < 20000; ++i) args.emplace_back(1 + uniform(-1e-6, 1e-6), uniform(-1e8, 1e8));
  for (int i = 0; i < 20000; ++i) args.emplace_back(-uniform(0, 100), std::trunc(uniform(-150, 150)));
  for (int i = 0; i < 20000; ++i) args.emplace_back(uniform(0, 20), uniform(-1, 1));
  for (int i = 0; i < 20000; ++i) {  // results near overflow and underflow
    const double x = std::exp2(uniform(-8, 8));
    const double target = uniform(0, 1) < 0.5 ? uniform(1015, 1024) : uniform(-1080, -1015);
    // y = target / log2 x makes x^y about 2^target, with target in [1015, 1024) or [-1080, -1015).
    // For x = 4 and a target of 1020, y = 510 and 4^510 = 2^1020.
    args.emplace_back(x, target / std::log2(x));
  }
  int wrong = 0;
  for (const auto& [x, y] : args) {
    // The reference is pow at 200 bits, rounded to nearest and then to a double, as for the
    // one-argument functions.
    Big bx, by, r;
    mpfr_set_d(bx.get(), x, MPFR_RNDN);
    mpfr_set_d(by.get(), y, MPFR_RNDN);
    mpfr_pow(r.get(), bx.get(), by.get(), MPFR_RNDN);
    const double want = mpfr_get_d(r.get(), MPFR_RNDN);
    const double got = fm::pow(x, y);
    if (!same(got, want) && ++wrong <= 5)
      ADD_FAILURE() << std::hexfloat << "pow(" << x << ", " << y << ") = " << got << ", not " << want;
  }
  // The total of mismatches is checked after all 100000 pairs; only the first five were reported
  // individually.
  EXPECT_EQ(wrong, 0) << wrong << " of " << args.size() << " not correctly rounded";
}

#else

// Without MPFR, this single test takes the place of the comparisons and reports as skipped.
TEST(Elementary, AgainstMpfr) { GTEST_SKIP() << "built without MPFR: the comparisons with it are not run"; }

#endif

}  // namespace
