// Remez exchange iteration.
//
// On an extremal set of nz = nfcns + 1 grid points the best approximation has equal weighted
// error of alternating sign:  P(x_j) = des_j + (-1)^(j-1) nu dev / wt_j, which is linear in
// dev; solving with barycentric weights ad_j gives dev = sum ad_j des_j / sum (-1)^(j-1) ad_j / wt_j.
// The search then moves every point to a local maximum of the weighted error of that sign,
// and tries one more point beyond either end. The deviation grows with every pass until the
// set no longer changes (de la Vallee Poussin); a shrinking deviation means rounding took over.
//
// The weighted error E(l) = (P(grid[l]) - des[l]) wt[l] is evaluated only where the search
// looks; it is never tabulated over the grid. Within one pass the searches look at many points
// twice (a neighbour of the last point, the ends); the first value is kept for the rest of
// the pass (the same double, without a second evaluation). cos(2 pi grid[l]) is made once
// per design.
#include "engine/exchange.h"

#include <cmath>

#include "engine/coefficients.h"
#include "engine/constants.h"
#include "engine/interpolation.h"

namespace fir {

namespace {

// E(l) on the current pass's interpolation, evaluated at most once per pass.
double error_at(Workspace& w, int l, int nz) {
  if (w.search_stamp[l] == w.search_pass) return w.search_error[l];
  const double err = (gee_at(w, w.xgrid[l], nz) - w.des[l]) * w.wt[l];
  w.search_error[l] = err;
  w.search_stamp[l] = w.search_pass;
  return err;
}

// A climb starts at a point that beat the level, with comp already at that point's level,
// and moves while the next point beats comp strictly; it returns the last point that did.
// nut (+1 or -1) is the sign the error must have at this extremum: nut * E is its size;
// kup (klow) is the next (previous) extremal point, where the climb must stop.
int climb_up(Workspace& w, int l, int kup, int nut, int nz, double& comp) {
  for (l = l + 1; l < kup; ++l) {
    const double err = error_at(w, l, nz);
    if (!(nut * err - comp > 0.0)) break;  // a NaN level never beats
    comp = nut * err;
  }
  return l - 1;
}

int climb_down(Workspace& w, int l, int klow, int nut, int nz, double& comp) {
  for (l = l - 1; l > klow; --l) {
    const double err = error_at(w, l, nz);
    if (!(nut * err - comp > 0.0)) break;  // a NaN level never beats
    comp = nut * err;
  }
  return l + 1;
}

// The level the point at l reaches for sign nut, if it beats comp strictly.
bool beats(Workspace& w, int l, int nut, int nz, double comp, double& level) {
  const double err = error_at(w, l, nz);
  level = nut * err;
  return nut * err - comp > 0.0;
}

}  // namespace

Stop remez(Workspace& w, double lowest_edge, double highest_edge, Progress* progress, int& passes) {
  const int nfcns = w.nfcns;
  const int nz = nfcns + 1;  // points of the extremal set
  // The slot past the set: iext[nzz] bounds the last point's search, then holds an end candidate.
  const int nzz = nfcns + 2;
  double devl = -1.0;  // the deviation of the previous pass (-1: none yet); it must not fall
  int niter = 0;       // passes made
  double comp = 0.0;   // the level to beat: nut * E at the best point found so far for this extremum
  // How the end searches came out: 1 a candidate below the first point only, 6 none at either end,
  // 11 or 16 one above the last point (+10), which then wins over one below.
  int luck = 0;
  double y1 = 0.0;  // the level at the first extremum (or below it): the bar for a candidate above the last
  int nut1 = 0;     // the sign of the last extremum in this pass
  int loop1 = 1;    // 0 once the set no longer changes: the exchange has converged
  Stop stop = Stop::kConverged;
  if (progress != nullptr) progress->exchange_started();
  for (int l = 1; l <= w.ngrid; ++l) w.xgrid[l] = std::cos(w.grid[l] * kTwoPi);

  for (;;) {
    // Pass control.
    if (loop1 == 0) break;
    if (niter >= kMaxPasses) {
      stop = Stop::kPassLimit;
      break;
    }
    niter = niter + 1;
    if (progress != nullptr) progress->pass(niter);

    // Interpolation on the current set.
    w.iext[nzz] = w.ngrid + 1;
    for (int j = 1; j <= nz; ++j) w.x[j] = std::cos(w.grid[w.iext[j]] * kTwoPi);
    const int jet = (nfcns - 1) / 15 + 1;  // the stride of d's product: 1 up to 15 terms, one more per 15
    for (int j = 1; j <= nz; ++j) w.ad[j] = d(w, j, nz, jet);
    double dnum = 0.0;  // sum ad_j des_j
    double dden = 0.0;  // sum (-1)^(j-1) ad_j / wt_j
    int k = 1;          // the alternating sign (-1)^(j-1), then nu (-1)^(j-1)
    for (int j = 1; j <= nz; ++j) {
      const int l = w.iext[j];
      dnum = dnum + w.ad[j] * w.des[l];
      if (w.wt[l] == 0.0) w.wt[l] = kZeroGuard;
      dden = dden + w.ad[j] * k / w.wt[l];
      k = -k;
    }
    w.dev = dnum / dden;
    int nu = 1;  // the sign that makes dev >= 0: the error at x_j is nu (-1)^(j-1) dev
    if (w.dev > 0.0) nu = -1;
    w.dev = -nu * w.dev;
    k = nu;
    for (int j = 1; j <= nz; ++j) {
      const int l = w.iext[j];
      if (w.wt[l] == 0.0) w.wt[l] = kZeroGuard;
      w.y[j] = w.des[l] + k * w.dev / w.wt[l];
      k = -k;
    }

    // Growth check.
    if (!(w.dev >= devl)) {
      stop = Stop::kDeviationFell;
      break;
    }
    devl = w.dev;

    // Search for the new extremal set, point by point, in place.
    ++w.search_pass;       // the values stored in earlier passes are stale
    int jchnge = 0;        // extremal points moved in this pass (0: the set stands)
    int k1 = w.iext[1];    // the first point's index, before or after its move, whichever is lower
    int knz = w.iext[nz];  // the last point's, whichever is higher: the end searches look beyond them
    int klow = 0;          // the previous extremum, the lower limit of this one's search
    int nut = -nu;         // the sign of the error at the current extremum (flipped before each)
    double level = 0.0;    // nut * E at the point last looked at
    for (int j = 1; j <= nz; ++j) {
      const int kup = w.iext[j + 1];
      const int old = w.iext[j];
      nut = -nut;
      if (j == 2) y1 = comp;
      comp = w.dev;

      // One step up.
      int l = old + 1;
      if (l < kup && beats(w, l, nut, nz, comp, level)) {
        comp = level;
        w.iext[j] = climb_up(w, l, kup, nut, nz, comp);
        klow = w.iext[j];
        jchnge = jchnge + 1;
        continue;
      }

      // Below: the whole stretch down to klow before the first move, one point after it.
      bool below = false;
      for (l = old - 1; l > klow; --l) {
        if (beats(w, l, nut, nz, comp, level)) {
          below = true;
          break;
        }
        if (jchnge > 0) break;
      }
      if (below) {
        comp = level;
        const int found = climb_down(w, l, klow, nut, nz, comp);
        klow = old;
        w.iext[j] = found;
        jchnge = jchnge + 1;
        continue;
      }
      if (jchnge > 0) {
        klow = w.iext[j];
        continue;
      }

      // Nothing moved yet and nothing below: the rest of the stretch above.
      bool above = false;
      for (l = old + 2; l < kup; ++l) {
        if (beats(w, l, nut, nz, comp, level)) {
          above = true;
          break;
        }
      }
      if (above) {
        comp = level;
        w.iext[j] = climb_up(w, l, kup, nut, nz, comp);
        jchnge = jchnge + 1;
      }
      klow = w.iext[j];
    }

    // End searches: one candidate below the first point, one above the last.
    const double ynz = comp;  // the level reached at the last extremum, the bar for a candidate below the first
    if (w.iext[1] < k1) k1 = w.iext[1];
    if (w.iext[nz] > knz) knz = w.iext[nz];
    nut1 = nut;
    luck = 1;

    nut = -nu;
    comp = ynz * kEndMargin;
    bool low = false;
    int l = 1;
    for (; l < k1; ++l) {
      if (beats(w, l, nut, nz, comp, level)) {
        low = true;
        break;
      }
    }
    if (low) {
      comp = level;
      w.iext[nzz] = climb_up(w, l, k1, nut, nz, comp);
      if (comp > y1) y1 = comp;
      k1 = w.iext[nzz];
    } else {
      luck = 6;
    }

    klow = knz;
    nut = -nut1;
    comp = y1 * kEndMargin;
    bool high = false;
    for (l = w.ngrid; l > klow; --l) {
      if (beats(w, l, nut, nz, comp, level)) {
        high = true;
        break;
      }
    }
    if (high) {
      comp = level;
      luck = luck + 10;
      w.iext[nzz] = climb_down(w, l, klow, nut, nz, comp);
    }

    if (luck > 9) {
      // A point above the top end: drop the first point, append the candidate.
      const int kn = w.iext[nzz];
      for (int j = 1; j <= nfcns; ++j) w.iext[j] = w.iext[j + 1];
      w.iext[nz] = kn;
    } else if (luck == 1) {
      // A point below the bottom end only: drop the last point, prepend the candidate.
      for (int j = 1; j <= nfcns; ++j) w.iext[nzz - j] = w.iext[nz - j];
      w.iext[1] = k1;
    } else if (jchnge == 0) {
      loop1 = 0;  // converged: nothing moved and no end candidate
    }
  }

  passes = niter;
  recover_coefficients(w, lowest_edge, highest_edge);
  return stop;
}

}  // namespace fir
