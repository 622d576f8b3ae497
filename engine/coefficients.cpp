// Coefficient recovery.
//
// P is a polynomial of degree nfcns - 1 in x = cos(2 pi f), i.e. a cosine series
// P = sum_{k=0}^{nfcns-1} alpha_{k+1} cos(2 pi k f). Sampling it at f_j = (j-1)/cn,
// cn = 2 nfcns - 1, and applying the inverse DCT of that length recovers the series exactly.
//
// When the bands leave part of [0, 0.5] uncovered, P is only controlled on the band range, and
// sampling it outside can be wild. Then the samples are taken in a variable X in [-1, 1] mapped
// linearly onto the band range, x = (X - bb) / aa, the DCT gives a series in X, and the
// three-term Chebyshev recurrence T_{k+1} = 2 X T_k - T_{k-1} with X = aa x + bb re-expands it
// in x (stage "conversion").
#include "engine/coefficients.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/interpolation.h"

namespace fir {

void recover_coefficients(Workspace& w, double lowest_edge, double highest_edge) {
  double* const a = w.ca.data();  // the samples of P, then the scratch row of the conversion
  double* const p = w.cp.data();  // the series in x being built by the conversion
  double* const q = w.cq.data();  // the previous step's series, T_{k-1} of the recurrence
  const int nfcns = w.nfcns;
  const int nz = nfcns + 1;   // points of the extremal set, the nodes of the interpolation
  const int nzz = nfcns + 2;  // the sentinel slot: x[nzz] = -2 lies below every abscissa

  // Set-up.
  const int nm1 = nfcns - 1;          // the degree of P
  const double fsh = kCloseAbscissa;  // a sample this close to a node takes the node's y
  w.x[nzz] = -2.0;
  const double cn = static_cast<double>(2 * nfcns - 1);  // the length of the inverse DCT
  const double delf = 1.0 / cn;                          // the sampling step in f
  int l = 1;                                             // the node the search for the next sample starts from
  // 1: sample P in x = cos(2 pi f) directly (the bands reach both 0 and 0.5, or the series is
  // short); 0: sample through the mapping onto the band range and convert back afterwards.
  int kkk = 0;
  if (lowest_edge < 0.01 && highest_edge > 0.49) kkk = 1;
  if (nfcns <= 3) kkk = 1;

  // Mapping of [-1, 1] onto the band range.
  double aa = 0.0;  // X = aa x + bb maps the band range [x(f_ngrid), x(f_1)] onto [-1, 1]
  double bb = 0.0;
  if (kkk != 1) {
    const double dtemp = std::cos(kTwoPi * w.grid[1]);       // x at the lowest grid frequency
    const double dnum = std::cos(kTwoPi * w.grid[w.ngrid]);  // x at the highest
    double tmp = dtemp - dnum;
    if (tmp == 0.0) tmp = kZeroGuard;
    aa = 2.0 / tmp;
    bb = -(dtemp + dnum) / tmp;
  }

  // Sampling. Abscissae decrease with j, as x does, so the search resumes where it stopped.
  for (int j = 1; j <= nfcns; ++j) {
    // The sample's frequency and abscissa; with the mapping the DCT's node is X = cos(2 pi ft),
    // and x = (X - bb) / aa and its frequency follow.
    double ft = (j - 1) * delf;
    double xt = std::cos(kTwoPi * ft);
    if (kkk != 1) {
      xt = (xt - bb) / aa;
      // Exactly inside [-1, 1]; rounding may push it out, where acos is undefined.
      if (xt > 1.0) xt = 1.0;
      if (xt < -1.0) xt = -1.0;
      ft = std::acos(xt) / kTwoPi;
    }
    double xe;          // the node x[l] the search stopped at
    bool out1 = false;  // the sample lies above node l (or the search hit the sentinel)
    bool out2 = false;  // the sample lies within fsh below node l
    for (;;) {
      xe = w.x[l];
      if (l >= nzz || xt > xe) {  // the sentinel slot always ends the search
        out1 = true;
        break;
      }
      if (xe - xt < fsh) {
        out2 = true;
        break;
      }
      l = l + 1;
    }
    if (out1) {
      if (xt - xe < fsh) {
        a[j] = w.y[l];
      } else {
        a[j] = gee_at_frequency(w, ft, nz);
      }
    }
    if (out2) a[j] = w.y[l];
    if (l > 1) l = l - 1;
  }

  // Inverse cosine transform of length cn.
  const double dden = kTwoPi / cn;  // 2 pi / cn, the angle step of the transform
  for (int j = 1; j <= nfcns; ++j) {
    double dtemp = 0.0;                  // sum_k a_{k+1} cos(k (j - 1) 2 pi / cn)
    const double dnum = (j - 1) * dden;  // the angle of coefficient j
    for (int k = 1; k <= nm1; ++k) dtemp = dtemp + a[k + 1] * std::cos(k * dnum);
    w.alpha[j] = 2.0 * dtemp + a[1];
  }
  for (int j = 2; j <= nfcns; ++j) w.alpha[j] = w.alpha[j] * (2.0 / cn);
  w.alpha[1] = w.alpha[1] / cn;

  // Conversion from the mapped variable back to cos(2 pi f); here nfcns >= 4.
  if (kkk != 1) {
    p[1] = 2.0 * w.alpha[nfcns] * bb + w.alpha[nm1];
    p[2] = 2.0 * w.alpha[nfcns] * aa;
    q[1] = w.alpha[nfcns - 2] - w.alpha[nfcns];
    for (int j = 2; j <= nm1; ++j) {
      if (j == nm1) {
        aa = 0.5 * aa;
        bb = 0.5 * bb;
      }
      p[j + 1] = 0.0;
      for (int k = 1; k <= j; ++k) {
        a[k] = p[k];
        p[k] = a[k] * (2.0 * bb);
      }
      p[2] = p[2] + 2.0 * aa * a[1];
      const int jm1 = j - 1;
      for (int k = 1; k <= jm1; ++k) p[k] = p[k] + (q[k] + aa * a[k + 1]);
      const int jp1 = j + 1;
      for (int k = 3; k <= jp1; ++k) p[k] = p[k] + aa * a[k - 1];
      if (j != nm1) {
        for (int k = 1; k <= j; ++k) q[k] = -a[k];
        q[1] = q[1] + w.alpha[nfcns - 1 - j];
      }
    }
    for (int j = 1; j <= nfcns; ++j) w.alpha[j] = p[j];
  }

  // Zeros beyond the last coefficient, read by the unfolding of short filters.
  if (nfcns <= 3) {
    w.alpha[nfcns + 1] = 0.0;
    w.alpha[nfcns + 2] = 0.0;
  }
}

}  // namespace fir
