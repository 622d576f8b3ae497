// The response as a self-contained SVG picture, in panels: the magnitude in dB (a
// differentiator: the amplitude, linear), with the bands shaded, the desired values (a shaped
// band's curve) and the targets as a mask; with a band table, each passband zoomed in its own
// panel in dB against its deviation and target (about a curve: D(f)(1 +- T) for a relative
// target, D(f) +- T otherwise), and the weighted error of each band against +-dev; last the impulse
// response as stems. A curve of more points than pixel columns is drawn as its extent per column. Every curve is
// clipped to its panel; a legend names the curves. With a sampling rate the frequency axes are labelled in Hz (kHz from
// 2 kHz up); the positions stay in cycles per sample.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "firresp/design_report.h"

namespace firresp {

struct PlotInput {
  std::string title;                                               // what the filter is: kind, length, bands
  std::string subtitle;                                            // where it came from (file names, any bytes)
  std::vector<double> f, a;                                        // the amplitude on the evaluation points, 0 to 0.5
  std::vector<double> taps;                                        // the impulse response
  const DesignReport* report = nullptr;                            // bands, or nullptr
  std::vector<std::vector<std::pair<double, double>>> band_error;  // per band: f, weighted error
  double dev = 0.0;                                                // the weighted deviation the report printed
  double fs = 0.0;              // the sampling rate: frequency axes in Hz or kHz; 0 for cycles per sample
  std::vector<double> before;   // a quantized design's doubles on f ("before quantization"), or empty
  std::vector<double> targets;  // per band, the largest error allowed (drawn as a mask), or empty
};

std::string svg_plot(const PlotInput& in);

// Text for an XML attribute or element: markup characters as entities, control characters and
// bytes that are not UTF-8 written as \xNN, so the picture is always well-formed.
std::string xml_text(const std::string& s);

}  // namespace firresp
