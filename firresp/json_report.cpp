#include "firresp/json_report.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "firresp/input_error.h"

namespace firresp {

namespace {

using Json = nlohmann::ordered_json;

// JSON has no infinity: an unbounded figure is null.
Json number(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

Json judgement(const Judgement& j) {
  const Alternation& al = j.alternation;
  Json o;
  o["verdict"] = verdict_name(j.verdict);
  o["grid_points_judged"] = al.points;
  o["required_alternations"] = al.required;
  o["reaching"] = al.reaching;
  o["max_weighted_error_on_grid"] = number(al.max_error);
  o["best_alternating_level"] = number(al.best_level);
  o["ratio"] = number(al.ratio);
  o["rounding_bound"] = number(al.rounding);
  o["max_weighted_error_between_grid_points"] = number(j.between);
  return o;
}

}  // namespace

std::string json_report(const JsonInput& in) {
  Json o;
  const bool bands_known = in.report != nullptr;
  const bool design = !in.design_file.empty();
  const bool printed = in.printed != nullptr;
  o["verdict"] = bands_known ? Json(verdict_name(in.file->verdict)) : Json(nullptr);
  // JSON strings must be UTF-8: odd bytes as \xNN.
  o["impulse_file"] = design ? Json(nullptr) : Json(one_line(in.impulse_file));
  o["report_file"] = printed ? Json(one_line(in.report_file)) : Json(nullptr);
  if (design) {
    o["design_file"] = one_line(in.design_file);
    o["fs"] = in.fs > 0.0 ? Json(in.fs) : Json(nullptr);
  }
  o["taps"] = in.taps;
  o["symmetry_case"] = in.symmetry_case;
  o["antisymmetric"] = in.symmetry_case >= 3;
  o["filter_type"] = bands_known ? Json(type_name(in.report->type)) : Json(nullptr);
  o["gain_at_0"] = number(in.gain_at_0);
  o["gain_at_half"] = number(in.gain_at_half);
  o["evaluation_points"] = in.points;
  if (bands_known) {
    o["grid"] = {{"density", in.grid_density}, {"points", in.grid_points}};
  } else {
    o["grid"] = nullptr;
  }
  Json bands = Json::array();
  if (bands_known) {
    for (size_t b = 0; b < in.report->bands.size(); ++b) {
      const ReportBand& band = in.report->bands[b];
      Json x;
      x["lower"] = band.lower;
      x["upper"] = band.upper;
      x["desired"] = band.value;
      x["weight"] = band.weight;
      x["deviation"] = number(band.deviation);
      for (int k = 0; k < 2; ++k) {
        const Judgement* j = k == 0 ? in.file : in.printed;
        if (j == nullptr) {
          x["report"] = nullptr;
          continue;
        }
        const BandFigures& f = j->bands[b];
        x[k == 0 ? "file" : "report"] = {{"max_error", number(f.error)},
                                         {"max_weighted_error", number(f.weighted)},
                                         {"max_weighted_error_at", f.at},
                                         {"max_weighted_error_on_grid", number(f.grid_weighted)}};
      }
      bands.push_back(x);
    }
    o["bands"] = bands;
    o["file"] = judgement(*in.file);
    o["report"] = printed ? judgement(*in.printed) : Json(nullptr);
  } else {
    o["bands"] = bands;
    o["file"] = nullptr;
    o["report"] = nullptr;
  }
  return o.dump() + "\n";
}

}  // namespace firresp
