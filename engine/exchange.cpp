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
// looks; it is never tabulated over the grid.
#include "engine/exchange.h"

#include <cmath>
#include <cstdio>

#include "engine/coefficients.h"
#include "engine/constants.h"
#include "engine/design_state.h"
#include "engine/interpolation.h"

namespace fir {

namespace {

// A climb starts at a point that beat the level, with comp already at that point's level,
// and moves while the next point beats comp strictly; it returns the last point that did.
int climb_up(int l, int kup, int nut, int nz, double& comp) {
  for (l = l + 1; l < kup; ++l) {
    const double err = (gee(l, nz) - ds.des[l]) * ds.wt[l];
    if (!(nut * err - comp > 0.0)) break;  // a NaN level never beats
    comp = nut * err;
  }
  return l - 1;
}

int climb_down(int l, int klow, int nut, int nz, double& comp) {
  for (l = l - 1; l > klow; --l) {
    const double err = (gee(l, nz) - ds.des[l]) * ds.wt[l];
    if (!(nut * err - comp > 0.0)) break;  // a NaN level never beats
    comp = nut * err;
  }
  return l + 1;
}

// The level the point at l reaches for sign nut, if it beats comp strictly.
bool beats(int l, int nut, int nz, double comp, double& level) {
  const double err = (gee(l, nz) - ds.des[l]) * ds.wt[l];
  level = nut * err;
  return nut * err - comp > 0.0;
}

}  // namespace

void remez(const double edge[], int nbands) {
  const int nfcns = ds.nfcns;
  const int nz = nfcns + 1;
  const int nzz = nfcns + 2;
  double devl = -1.0;
  int niter = 0;
  double comp = 0.0;
  int luck = 0;
  double y1 = 0.0;
  int nut1 = 0;
  int loop1 = 1;
  std::fputs("Iteration", stdout);

  for (;;) {
    // Pass control.
    if (loop1 == 0) break;
    if (niter >= kMaxPasses) {
      std::fputs("   ********* FAILURE TO CONVERGE **********\n"
                 "Iteration limit of 25 reached\n"
                 "The deviation may be larger than reported\n"
                 "Check with frequency response\n",
                 stdout);
      break;
    }
    niter = niter + 1;
#ifdef FIR_COUNT_GEE
    ++exchange_passes;
#endif
    std::printf(" %d", niter);
    if (niter % kPassesPerLine == 0) std::putchar('\n');

    // Interpolation on the current set.
    ds.iext[nzz] = ds.ngrid + 1;
    for (int j = 1; j <= nz; ++j) ds.x[j] = std::cos(ds.grid[ds.iext[j]] * kTwoPi);
    const int jet = (nfcns - 1) / 15 + 1;
    for (int j = 1; j <= nz; ++j) ds.ad[j] = d(j, nz, jet);
    double dnum = 0.0;
    double dden = 0.0;
    int k = 1;
    for (int j = 1; j <= nz; ++j) {
      const int l = ds.iext[j];
      dnum = dnum + ds.ad[j] * ds.des[l];
      if (ds.wt[l] == 0.0) ds.wt[l] = kZeroGuard;
      dden = dden + ds.ad[j] * k / ds.wt[l];
      k = -k;
    }
    ds.dev = dnum / dden;
    int nu = 1;
    if (ds.dev > 0.0) nu = -1;
    ds.dev = -nu * ds.dev;
    k = nu;
    for (int j = 1; j <= nz; ++j) {
      const int l = ds.iext[j];
      if (ds.wt[l] == 0.0) ds.wt[l] = kZeroGuard;
      ds.y[j] = ds.des[l] + k * ds.dev / ds.wt[l];
      k = -k;
    }

    // Growth check.
    if (!(ds.dev >= devl)) {
      std::fputs("   ********* FAILURE TO CONVERGE **********\n"
                 "Probable cause is machine rounding error\n"
                 "The impulse response may be correct\n"
                 "Check with frequency response\n",
                 stdout);
      break;
    }
    devl = ds.dev;

    // Search for the new extremal set, point by point, in place.
    int jchnge = 0;
    int k1 = ds.iext[1];
    int knz = ds.iext[nz];
    int klow = 0;
    int nut = -nu;
    double level = 0.0;
    for (int j = 1; j <= nz; ++j) {
      const int kup = ds.iext[j + 1];
      const int old = ds.iext[j];
      nut = -nut;
      if (j == 2) y1 = comp;
      comp = ds.dev;

      // One step up.
      int l = old + 1;
      if (l < kup && beats(l, nut, nz, comp, level)) {
        comp = level;
        ds.iext[j] = climb_up(l, kup, nut, nz, comp);
        klow = ds.iext[j];
        jchnge = jchnge + 1;
        continue;
      }

      // Below: the whole stretch down to klow before the first move, one point after it.
      bool below = false;
      for (l = old - 1; l > klow; --l) {
        if (beats(l, nut, nz, comp, level)) {
          below = true;
          break;
        }
        if (jchnge > 0) break;
      }
      if (below) {
        comp = level;
        const int found = climb_down(l, klow, nut, nz, comp);
        klow = old;
        ds.iext[j] = found;
        jchnge = jchnge + 1;
        continue;
      }
      if (jchnge > 0) {
        klow = ds.iext[j];
        continue;
      }

      // Nothing moved yet and nothing below: the rest of the stretch above.
      bool above = false;
      for (l = old + 2; l < kup; ++l) {
        if (beats(l, nut, nz, comp, level)) {
          above = true;
          break;
        }
      }
      if (above) {
        comp = level;
        ds.iext[j] = climb_up(l, kup, nut, nz, comp);
        jchnge = jchnge + 1;
      }
      klow = ds.iext[j];
    }

    // End searches: one candidate below the first point, one above the last.
    const double ynz = comp;
    if (ds.iext[1] < k1) k1 = ds.iext[1];
    if (ds.iext[nz] > knz) knz = ds.iext[nz];
    nut1 = nut;
    luck = 1;

    nut = -nu;
    comp = ynz * kEndMargin;
    bool low = false;
    int l = 1;
    for (; l < k1; ++l) {
      if (beats(l, nut, nz, comp, level)) {
        low = true;
        break;
      }
    }
    if (low) {
      comp = level;
      ds.iext[nzz] = climb_up(l, k1, nut, nz, comp);
      if (comp > y1) y1 = comp;
      k1 = ds.iext[nzz];
    } else {
      luck = 6;
    }

    klow = knz;
    nut = -nut1;
    comp = y1 * kEndMargin;
    bool high = false;
    for (l = ds.ngrid; l > klow; --l) {
      if (beats(l, nut, nz, comp, level)) {
        high = true;
        break;
      }
    }
    if (high) {
      comp = level;
      luck = luck + 10;
      ds.iext[nzz] = climb_down(l, klow, nut, nz, comp);
    }

    if (luck > 9) {
      // A point above the top end: drop the first point, append the candidate.
      const int kn = ds.iext[nzz];
      for (int j = 1; j <= nfcns; ++j) ds.iext[j] = ds.iext[j + 1];
      ds.iext[nz] = kn;
    } else if (luck == 1) {
      // A point below the bottom end only: drop the last point, prepend the candidate.
      for (int j = 1; j <= nfcns; ++j) ds.iext[nzz - j] = ds.iext[nz - j];
      ds.iext[1] = k1;
    } else if (jchnge == 0) {
      loop1 = 0;  // converged: nothing moved and no end candidate
    }
  }

  recover_coefficients(edge, nbands);
}

}  // namespace fir
