// The independent check of a design that claims the true optimum: the largest weighted error
// over the bands themselves, between any grid points, not only on a grid.
//
// The amplitude A(f) is summed from the taps in long double (Clenshaw's recurrence for the
// cosine or sine series about the centre of symmetry), at points at most a quarter of a grid
// step apart; every local maximum of |E| = |W (A - D)| is then refined between its neighbouring
// samples by golden-section search. D and W come from the bands as given (a differentiator's
// D = slope f, and W = weight / f for slopes from 0.0001; a band's desired and weight curves,
// which define it, read at f), where the error counts: the engine's
// rules say which parts of the bands a linear-phase filter can be held to.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/requirements.h"

namespace firtest {

// The largest weighted error of `taps` over the bands of `req`.
long double true_max_error(const fir::Requirements& req, const std::vector<double>& taps);

// Holds when the largest weighted error equals `dev` within rel_tol and is reached, with
// alternating signs, at nfcns + 1 local maxima (each within rel_tol of it): the alternation
// theorem's mark of the minimax filter. The failure message shows the figures.
::testing::AssertionResult IsTrueOptimum(const fir::Requirements& req, const std::vector<double>& taps, double dev,
                                         double rel_tol = 1e-3);

}  // namespace firtest
