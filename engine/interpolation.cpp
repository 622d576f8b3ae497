// Barycentric Lagrange interpolation on the extremal abscissae.
//
// d:   w_k = 1 / prod_{j != k} 2 (x_k - x_j). The factor 2 scales every weight by the same
//      2^-(n-1); every use is a ratio of two sums linear in the weights, so it cancels. The
//      product is taken in stride order (1, 1+m, 1+2m, ..., then 2, 2+m, ...), which mixes
//      near and far abscissae and keeps the product away from overflow and underflow.
// gee: p(xf) = sum y_j w_j / (xf - x_j)  /  sum w_j / (xf - x_j)   (the true barycentric form).
//      At xf == x_j exactly, the zero difference becomes 1e-24 and that term dominates: p = y_j.
#include "engine/interpolation.h"

#include <cmath>

#include "engine/constants.h"

namespace fir {

#ifdef FIR_COUNT_GEE
long long gee_evaluations = 0;
#endif

double d(const Workspace& w, int k, int n, int m) {
  double de = 1.0;          // the running product prod_{j != k} 2 (x_k - x_j)
  const double q = w.x[k];  // the abscissa whose weight this is
  for (int el = 1; el <= m; ++el) {
    for (int j = el; j <= n; j += m) {
      if (j != k) de = ((q - w.x[j]) * 2.0) * de;
    }
  }
  if (de == 0.0) de = kZeroGuard;
  return 1.0 / de;
}

double gee(const Workspace& w, int k, int n) { return gee_at_frequency(w, w.grid[k], n); }

double gee_at_frequency(const Workspace& w, double f, int n) { return gee_at(w, std::cos(f * kTwoPi), n); }

double gee_at(const Workspace& w, double xf, int n) {
#ifdef FIR_COUNT_GEE
  ++gee_evaluations;
#endif
  double p = 0.0;   // numerator:   sum y_j w_j / (xf - x_j)
  double de = 0.0;  // denominator: sum w_j / (xf - x_j)
  for (int j = 1; j <= n; ++j) {
    double c = xf - w.x[j];  // then the term's factor w_j / (xf - x_j)
    if (c == 0.0) c = kZeroGuard;
    c = w.ad[j] / c;
    de = de + c;
    p = p + w.y[j] * c;
  }
  if (de == 0.0) de = kZeroGuard;
  return p / de;
}

}  // namespace fir
