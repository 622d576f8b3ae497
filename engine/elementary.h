// Elementary functions that give the same doubles on every platform. A C library's sin, cos, exp
// or log may round differently in the last bit (glibc and musl do, as do glibc's paths with and
// without fused multiply-add), and so would the designs built on them. These are made of IEEE
// double addition, subtraction, multiplication, division and exact operations (fmod, frexp,
// ldexp, comparisons) alone: no C library function, no long double, no fused multiply-add.
//
// sin_pi and cos_pi sit on the engine's hot paths: fast, within one unit in the last place.
// The others are evaluated in double-double arithmetic and rounded once: correctly rounded but
// for arguments whose value lies within about 2^-100 of a rounding boundary.
#pragma once

namespace fir::math {

double sin_pi(double x);  // sin(pi x), exact argument reduction (x in turns of 2)
double cos_pi(double x);  // cos(pi x)
void sin_cos_pi(double x, double& s, double& c);

double sin(double x);  // radians; for |x| beyond 2^30 the reduction keeps only some digits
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
