// The response as a self-contained SVG picture: the magnitude in dB with the bands shaded and
// the desired values drawn and, when a band table is known, a second panel with the weighted
// error of each band against +-dev.
#pragma once

#include <string>
#include <vector>

#include "firresp/band_check.h"
#include "firresp/design_report.h"

namespace firresp {

struct PlotInput {
  std::string title;
  std::vector<double> f, a;                // the response on the N points from 0 to 0.5
  const DesignReport* report = nullptr;    // bands, or nullptr
  const std::vector<ErrorPoint>* error = nullptr;
  double dev = 0.0;                        // the weighted deviation the report printed
};

std::string svg_plot(const PlotInput& in);

}  // namespace firresp
