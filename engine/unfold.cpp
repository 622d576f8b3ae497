// Unfolding. With n = nfcns and alpha the series of P (amplitude = Q P):
//   case 1: A = sum alpha_k cos(2 pi (k-1) f) is directly the odd-length symmetric response,
//           centre alpha_1, the other taps alpha_k / 2.
//   case 2: cos(pi f) P = sum b_k cos(2 pi (k - 1/2) f); product-to-sum gives each tap as a
//           quarter of two neighbouring alphas.
//   cases 3 and 4: sin(2 pi f) P and sin(pi f) P, the same with a difference instead of a sum.
#include "engine/unfold.h"

namespace fir {

void unfold(const Workspace& w, const FilterCase& fc, double h[]) { unfold(w.nfcns, w.alpha.data(), fc, h); }

template <typename T>
void unfold(int nfcns, const T alpha[], const FilterCase& fc, T h[]) {
  const int nm1 = fc.nm1;
  const int nz = fc.nz;
  if (fc.neg == 0) {
    if (fc.nodd != 0) {
      for (int j = 1; j <= nm1; ++j) h[j] = 0.5 * alpha[nz - j];
      h[nfcns] = alpha[1];
    } else {
      h[1] = 0.25 * alpha[nfcns];
      for (int j = 2; j <= nm1; ++j) h[j] = 0.25 * (alpha[nz - j] + alpha[nfcns + 2 - j]);
      h[nfcns] = 0.5 * alpha[1] + 0.25 * alpha[2];
    }
  } else if (fc.nodd != 0) {
    h[1] = 0.25 * alpha[nfcns];
    h[2] = 0.25 * alpha[nm1];
    for (int j = 3; j <= nm1; ++j) h[j] = 0.25 * (alpha[nz - j] - alpha[nfcns + 3 - j]);
    h[nfcns] = 0.5 * alpha[1] - 0.25 * alpha[3];
    h[nz] = 0.0;
  } else {
    h[1] = 0.25 * alpha[nfcns];
    for (int j = 2; j <= nm1; ++j) h[j] = 0.25 * (alpha[nz - j] - alpha[nfcns + 2 - j]);
    h[nfcns] = 0.5 * alpha[1] - 0.25 * alpha[2];
  }
}

template void unfold(int, const double[], const FilterCase&, double[]);
template void unfold(int, const long double[], const FilterCase&, long double[]);

}  // namespace fir
