// What firopt and firresp say about a filter in an engineer's terms: its kind named from its
// bands, passband ripple and stopband attenuation in dB, and frequencies in Hz.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/requirements.h"

namespace cli {

// "lowpass", "highpass", "bandpass", "bandstop", "multiband", "Hilbert transformer" or
// "differentiator". Bands of weight 0 ask for nothing and do not count; a band of value 0 stops,
// any other passes. Read in frequency order, one passband then one stopband is a lowpass, the
// reverse a highpass, a passband between two stopbands a bandpass, a stopband between two
// passbands of one gain a bandstop; anything else (passbands of different gains among them) is
// multiband.
std::string filter_kind(fir::FilterType type, const std::vector<fir::Band>& bands);
// The kind as a title starts: "Lowpass filter", "Hilbert transformer", "Differentiator".
std::string filter_title(fir::FilterType type, const std::vector<fir::Band>& bands);

// The gain the stopbands are measured from: the largest |value| of the bands; for a
// differentiator, whose desired amplitude is slope x f, the largest |slope| x upper edge (edges
// in cycles per sample); a shaped band's largest |desired| (read at 1025 points). 1 when every
// band asks for 0.
double reference_gain(fir::FilterType type, const std::vector<fir::Band>& bands);

// The smallest |desired| of a band (a curve read at 1025 points).
double smallest_desired(const fir::Band& band);

// Whether a band is a passband (ripple in dB) or a stopband (attenuation in dB); a
// differentiator's band of nonzero slope is neither: its error is relative to the slope. A band
// with a desired curve is a passband (its ripple relative to the curve).
enum class BandRole { kPass, kStop, kSlope };
BandRole band_role(fir::FilterType type, const fir::Band& band);

// Peak-to-peak ripple of a band of value V whose amplitude stays within |V| +- e:
// 20 log10((|V| + e) / (|V| - e)); empty when e reaches |V|.
std::optional<double> ripple_db(double value, double error);
// Attenuation of a stopband whose amplitude reaches e, below the gain G: 20 log10(G / e);
// empty for e = 0 (unbounded).
std::optional<double> attenuation_db(double gain, double error);

}  // namespace cli
