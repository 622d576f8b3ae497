// What a design asks for: the length, the kind of filter, the bands and the grid density.
// Frequencies are in cycles per sample (0.5 is half the sampling rate).
#pragma once

#include <vector>

namespace fir {

enum class FilterType {
  kBandpass = 1,        // symmetric impulse response: lowpass, highpass, bandpass, bandstop, ...
  kDifferentiator = 2,  // antisymmetric, desired amplitude value * f, error weighted by 1/f
  kHilbert = 3,         // antisymmetric, desired amplitude value
};

struct Band {
  double lower = 0.0;  // edges, lower <= upper
  double upper = 0.0;
  double value = 0.0;   // desired gain (differentiator: the slope)
  double weight = 1.0;  // weight of the error in this band
};

struct Requirements {
  int taps = 0;  // filter length, 3 or more
  FilterType type = FilterType::kBandpass;
  int grid_density = 16;    // dense-grid points per cosine term, 1 or more
  std::vector<Band> bands;  // in ascending order, at least one
};

}  // namespace fir
