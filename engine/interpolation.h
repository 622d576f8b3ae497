// Lagrange interpolation in barycentric form, in the variable x = cos(2 pi f).
#pragma once

#include "engine/workspace.h"

namespace fir {

// Barycentric weight of abscissa k among w.x[1..n]: 1 / prod_{j != k} 2 (x[k] - x[j]).
// m is the stride of the multiplication order (keeps the running product in range).
double d(const Workspace& w, int k, int n, int m);

// The polynomial through (w.x[j], w.y[j]), j = 1..n, evaluated at cos(2 pi w.grid[k]).
double gee(const Workspace& w, int k, int n);

#ifdef FIR_COUNT_GEE
// Instrumented builds only (benchmarks): calls of gee, counted from the last time the caller set
// the counter to zero (one counter for the process: count one design at a time).
extern long long gee_evaluations;
#endif

}  // namespace fir
