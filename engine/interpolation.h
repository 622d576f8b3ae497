// Lagrange interpolation in barycentric form, in the variable x = cos(2 pi f).
#pragma once

namespace fir {

// Barycentric weight of abscissa k among x[1..n]: 1 / prod_{j != k} 2 (x[k] - x[j]).
// m is the stride of the multiplication order (keeps the running product in range).
double d(int k, int n, int m);

// The polynomial through (x[j], y[j]), j = 1..n, evaluated at cos(2 pi grid[k]).
double gee(int k, int n);

#ifdef FIR_COUNT_GEE
// Instrumented builds only (benchmarks): calls of gee and passes of the exchange, counted
// from the last time the caller set them to zero.
extern long long gee_evaluations;
extern long long exchange_passes;
#endif

}  // namespace fir
