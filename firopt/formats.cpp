#include "firopt/formats.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "firopt/decimal.h"
#include "firopt/warnings.h"

namespace firopt {

namespace {

std::string text(const fir::Result& r) {
  std::string s;
  for (const double h : r.taps) s += exact(h) + "\n";
  return s;
}

std::string csv(const fir::Result& r) {
  std::string s = "index,coefficient\n";
  for (int i = 0; i < r.taps.size; ++i) s += std::to_string(i) + "," + exact(r.taps[i]) + "\n";
  return s;
}

// The unweighted deviation of a band: what the error reaches there.
double band_deviation(const fir::Result& r, const fir::Band& band) { return r.dev / band.weight; }

// nlohmann writes a double in the shortest form that reads back as the same double.
std::string json(const Request& q, const fir::Result& r, const std::vector<std::string>& warnings) {
  using Json = nlohmann::ordered_json;
  Json bands = Json::array();
  for (const fir::Band& b : q.given) {
    const double deviation = band_deviation(r, b);
    Json band;
    band["lower"] = b.lower;
    band["upper"] = b.upper;
    band["value"] = b.value;
    band["weight"] = b.weight;
    band["deviation"] = deviation;
    // JSON has no infinity: a deviation of 0 has no figure in dB.
    band["deviation_db"] = deviation == 0.0 ? Json(nullptr) : Json(20.0 * std::log10(deviation));
    bands.push_back(band);
  }
  Json extremal = Json::array();
  for (const double f : r.extremal_frequencies) extremal.push_back(q.fs ? f * *q.fs : f);
  Json coefficients = Json::array();
  for (const double h : r.taps) coefficients.push_back(h);

  Json j;
  j["taps"] = q.spec.taps;
  j["type"] = type_name(q.spec.type);
  j["grid_density"] = q.spec.grid_density;
  j["fs"] = q.fs ? Json(*q.fs) : Json(nullptr);
  j["bands"] = bands;
  j["deviation"] = r.dev;
  j["passes"] = r.passes;
  j["stop"] = stop_name(r.stop);
  j["warnings"] = warnings;
  j["extremal_frequencies"] = extremal;
  j["coefficients"] = coefficients;
  return j.dump(2) + "\n";
}

std::string c_array(const Request& q, const fir::Result& r, const std::vector<std::string>& warnings) {
  const std::string unit = q.fs ? " Hz" : "";
  std::string s = "/* firopt: " + std::string(type_name(q.spec.type)) + " filter, " +
                  std::to_string(q.spec.taps) + " taps, grid density " +
                  std::to_string(q.spec.grid_density) + "\n";
  if (q.fs) s += " * sampling rate " + shortest(*q.fs) + " Hz\n";
  const char* const value = q.spec.type == fir::FilterType::kDifferentiator ? "slope" : "value";
  for (size_t i = 0; i < q.given.size(); ++i) {
    const fir::Band& b = q.given[i];
    s += " * band " + std::to_string(i + 1) + ": " + shortest(b.lower) + " to " + shortest(b.upper) + unit +
         ", " + value + " " + shortest(b.value) + ", weight " + shortest(b.weight) + ", deviation " +
         shortest(band_deviation(r, b)) + "\n";
  }
  s += " * deviation " + shortest(r.dev) + " (weighted), " + std::to_string(r.passes) + " passes, " +
       stop_name(r.stop) + "\n";
  for (const std::string& w : warnings) s += " * warning: " + w + "\n";
  s += " */\n";
  s += "static const double " + q.name + "[" + std::to_string(q.spec.taps) + "] = {\n";
  for (const double h : r.taps) s += "    " + exact(h) + ",\n";
  s += "};\n";
  return s;
}

}  // namespace

std::string format_design(const Request& request, const fir::Result& result,
                          const std::vector<std::string>& warnings) {
  switch (request.format) {
    case Format::kText: return text(result);
    case Format::kCsv: return csv(result);
    case Format::kJson: return json(request, result, warnings);
    case Format::kC: return c_array(request, result, warnings);
  }
  return "";
}

}  // namespace firopt
