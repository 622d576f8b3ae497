// Coefficient recovery: the final approximation as a cosine series, alpha[1..nfcns].
#pragma once

namespace fir {

// The tail of remez: samples the approximation left by the exchange and transforms the
// samples into alpha. edge and nbands are the band edges of the Design parameters.
void recover_coefficients(const double edge[], int nbands);

}  // namespace fir
