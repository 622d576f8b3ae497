// What a design asks for: the length, the kind of filter, the bands and the grid density.
// Frequencies are in cycles per sample (0.5 is half the sampling rate).
#pragma once

#include <functional>
#include <vector>

namespace fir {

enum class FilterType {
  kBandpass = 1,        // symmetric impulse response: lowpass, highpass, bandpass, bandstop, ...
  kDifferentiator = 2,  // antisymmetric, desired amplitude value * f, error weighted by 1/f
  kHilbert = 3,         // antisymmetric, desired amplitude value
};

// A desired amplitude or a weight that varies over a band: its value at a frequency in cycles
// per sample. It is called at any frequency of the band (grid points and the points between
// them), from several threads at once.
using BandCurve = std::function<double(double)>;

struct Band {
  Band() = default;
  Band(double lower_edge, double upper_edge, double desired, double band_weight = 1.0)
      : lower(lower_edge), upper(upper_edge), value(desired), weight(band_weight) {}

  double lower = 0.0;  // edges, lower <= upper
  double upper = 0.0;
  double value = 0.0;   // desired gain (differentiator: the slope)
  double weight = 1.0;  // weight of the error in this band
  // When set, in place of value and weight: a shaped band (the refined exchange only; a
  // differentiator's band keeps its slope, and may have a weight curve).
  BandCurve desired_curve;
  BandCurve weight_curve;

  bool shaped() const { return static_cast<bool>(desired_curve) || static_cast<bool>(weight_curve); }
};

struct Requirements {
  int taps = 0;  // filter length, 3 or more
  FilterType type = FilterType::kBandpass;
  int grid_density = 16;    // dense-grid points per cosine term, 1 or more
  std::vector<Band> bands;  // in ascending order, at least one
};

}  // namespace fir
