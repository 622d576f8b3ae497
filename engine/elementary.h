// Elementary functions that give the same doubles on every platform. A C library's sin, cos, exp
// or log may round differently in the last bit (glibc and musl do, as do glibc's paths with and
// without fused multiply-add), and so would the designs built on them. These are made of IEEE
// double addition, subtraction, multiplication, division and square root (correctly rounded,
// so the same everywhere) and exact operations (fmod, frexp, ldexp, trunc, nearbyint,
// comparisons) alone: no other C library function, no long double, no fused multiply-add. The
// same doubles, that is, wherever double arithmetic is IEEE binary64 rounded to nearest (x86-64,
// ARM, WebAssembly; not x87's extended registers).
//
// sin_pi and cos_pi sit on the engine's hot paths: fast, within one unit in the last place
// (0.54 measured). The others are evaluated in double-double arithmetic and rounded once:
// correctly rounded but for arguments whose value lies within about 2^-100 of a rounding
// boundary (2^-96 for pow where |y log x| nears 700). NaN and infinite arguments give what
// C's functions give (NaN for sin, cos and tan of an infinity).
#pragma once

namespace fir {
struct DoubleDouble;
}  // namespace fir

namespace fir::math {

// sin(pi x), cos(pi x), with x reduced modulo 2 exactly. Their zeros are +0: sin_pi(n) for
// every integer n (-0 included), cos_pi(n + 1/2); sin_pi(n + 1/2) and cos_pi(n) are ±1.
double sin_pi(double x);
double cos_pi(double x);
void sin_cos_pi(double x, double& s, double& c);  // the doubles of sin_pi(x) and cos_pi(x)
// The same to double-double accuracy (some 2^-100 relative), for sums that need more than double.
void sin_cos_pi(double x, DoubleDouble& s, DoubleDouble& c);

// Radians, reduced by 158 bits of pi/2: accurate for |x| below 2^32. Beyond, x is first reduced
// modulo 2 pi's nearest double: the same doubles on every platform, but not sin x's digits.
double sin(double x);
double cos(double x);
double tan(double x);
double acos(double x);  // in [0, pi]; NaN outside [-1, 1]
double exp(double x);
double expm1(double x);  // exp(x) - 1, accurate near 0
double log(double x);    // NaN below 0, -inf at 0
double log1p(double x);  // log(1 + x), accurate near 0
double log10(double x);
double pow(double x, double y);  // as C's pow for the special cases (pow(x, 0) = 1, ...)

}  // namespace fir::math
