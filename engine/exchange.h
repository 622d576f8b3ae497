// The Remez exchange: from the initial extremal set to the equiripple approximation.
#pragma once

namespace fir {

// Runs the exchange on the Design state, printing its progress on standard output, then
// recovers the cosine-series coefficients alpha. edge and nbands are the band edges of the
// Design parameters (read only by the coefficient recovery).
void remez(const double edge[], int nbands);

}  // namespace fir
