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
  const bool rep = in.report != nullptr;
  o["verdict"] = rep ? Json(verdict_name(in.file->verdict)) : Json(nullptr);
  o["impulse_file"] = one_line(in.impulse_file);  // JSON strings must be UTF-8: odd bytes as \xNN
  o["report_file"] = rep ? Json(one_line(in.report_file)) : Json(nullptr);
  o["taps"] = in.taps;
  o["symmetry_case"] = in.symmetry_case;
  o["antisymmetric"] = in.symmetry_case >= 3;
  o["filter_type"] = rep ? Json(type_name(in.report->type)) : Json(nullptr);
  o["gain_at_0"] = number(in.gain_at_0);
  o["gain_at_half"] = number(in.gain_at_half);
  o["evaluation_points"] = in.points;
  if (rep) {
    o["grid"] = {{"density", in.grid_density}, {"points", in.grid_points}};
  } else {
    o["grid"] = nullptr;
  }
  Json bands = Json::array();
  if (rep) {
    for (size_t b = 0; b < in.report->bands.size(); ++b) {
      const ReportBand& band = in.report->bands[b];
      Json x;
      x["lower"] = band.lower;
      x["upper"] = band.upper;
      x["desired"] = band.value;
      x["weight"] = band.weight;
      x["deviation"] = number(band.deviation);
      for (int k = 0; k < 2; ++k) {
        const BandFigures& f = (k == 0 ? in.file : in.printed)->bands[b];
        x[k == 0 ? "file" : "report"] = {{"max_error", number(f.error)},
                                         {"max_weighted_error", number(f.weighted)},
                                         {"max_weighted_error_at", f.at},
                                         {"max_weighted_error_on_grid", number(f.grid_weighted)}};
      }
      bands.push_back(x);
    }
    o["bands"] = bands;
    o["file"] = judgement(*in.file);
    o["report"] = judgement(*in.printed);
  } else {
    o["bands"] = bands;
    o["file"] = nullptr;
    o["report"] = nullptr;
  }
  return o.dump() + "\n";
}

}  // namespace firresp
