// Lagrange interpolation in barycentric form, in the variable x = cos(2 pi f).
#pragma once

#include "engine/workspace.h"

namespace fir {

// Barycentric weight of abscissa k among w.x[1..n]: 1 / prod_{j != k} 2 (x[k] - x[j]).
// m is the stride of the multiplication order (keeps the running product in range).
double d(const Workspace& w, int k, int n, int m);

// The polynomial through (w.x[j], w.y[j]), j = 1..n, evaluated at cos(2 pi w.grid[k]).
double gee(const Workspace& w, int k, int n);

// The same polynomial at any frequency f (cycles per sample), grid point or not:
// gee(w, k, n) is gee_at_frequency(w, grid[k], n).
double gee_at_frequency(const Workspace& w, double f, int n);

// The same polynomial at the abscissa xf itself: gee_at_frequency(w, f, n) is
// gee_at(w, cos(2 pi f), n).
double gee_at(const Workspace& w, double xf, int n);

#ifdef FIR_COUNT_GEE
// Instrumented builds only (benchmarks): evaluations of the polynomial (gee or gee_at), counted
// from the last time the caller set the counter to zero (one counter for the process: count one
// design at a time). A value the exchange takes from its per-pass store is no evaluation.
extern long long gee_evaluations;
#endif

}  // namespace fir
