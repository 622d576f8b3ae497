// Placeholder: forwards to the C library until the platform-independent versions land.
#include "engine/elementary.h"

#include <cmath>

#include "engine/constants.h"

namespace fir::math {

double sin_pi(double x) { return std::sin(kPi * x); }
double cos_pi(double x) { return std::cos(kPi * x); }
void sin_cos_pi(double x, double& s, double& c) {
  s = sin_pi(x);
  c = cos_pi(x);
}
double sin(double x) { return std::sin(x); }
double cos(double x) { return std::cos(x); }
double tan(double x) { return std::tan(x); }
double acos(double x) { return std::acos(x); }
double exp(double x) { return std::exp(x); }
double expm1(double x) { return std::expm1(x); }
double log(double x) { return std::log(x); }
double log1p(double x) { return std::log1p(x); }
double log10(double x) { return std::log10(x); }
double pow(double x, double y) { return std::pow(x, y); }

}  // namespace fir::math
