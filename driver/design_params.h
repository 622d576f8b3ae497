// The console program's parameter record: what the user asked for. Filled by the driver
// (built-in example or keyboard), corrected and validated there, then read by the report and
// turned into the engine's Requirements. Frequencies are in cycles per sample (0.5 is half the
// sampling rate); arrays from index 1.
#pragma once

#include <vector>

#include "engine/constants.h"
#include "engine/requirements.h"

namespace fir {

// The console's capacities: the lengths its default workspace designs, the bands its record holds.
constexpr int kMaxCoeffs = kTapSlots;  // longest filter accepted (128)
constexpr int kMaxBands = 10;          // bands the record holds

struct DesignParams {
  int nfilt = 0;                        // filter length, 3..128 after validation
  int jtype = 0;                        // 1 bandpass, 2 differentiator, 3 Hilbert transformer, 0 none
  int nbands = 0;                       // number of bands
  int lgrid = 0;                        // grid density: dense-grid points per cosine term
  double edge[2 * kMaxBands + 1] = {};  // band b runs edge[2b-1] .. edge[2b]
  double fx[kMaxBands + 1] = {};        // desired gain (differentiator: slope) of band b
  double wtx[kMaxBands + 1] = {};       // weight of band b
};

// The record of a design given as a list of bands ({lower, upper, value, weight}, in order).
// Bands beyond kMaxBands are left out: the record has no room for them.
DesignParams make_params(int nfilt, int jtype, const std::vector<Band>& bands, int lgrid = 16);

// The same design as the engine takes it: bands 1..nbands in order; a type other than 1 and 2
// designs as a Hilbert transformer (antisymmetric, desired value as given).
Requirements to_requirements(const DesignParams& p);

}  // namespace fir
