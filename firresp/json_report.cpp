/*
 * Turns one analysis, gathered in a JsonInput, into a single JSON object on one line. It writes
 * the files, sampling rate, length, symmetry and gains first, then one entry per band with its
 * edges, desired value, weight and each judged filter's figures, then each filter's judgement. An
 * ordered_json keeps keys in the order they are set, so the output's field order follows the code
 * below. Absent inputs and figures that are not finite are written as null. Without a report the
 * band list is empty and every judgement is null.
 */
#include "firresp/json_report.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/units.h"
#include "firresp/input_error.h"

namespace firresp {

namespace {

using Json = nlohmann::ordered_json;

// JSON has no infinity: an unbounded figure is null.
Json number(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

// Copies one filter's alternation figures; number() turns any infinite one into null.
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

Json optional_db(const std::optional<double>& db) { return db ? Json(*db) : Json(nullptr); }

// A band's largest error in dB: ripple for a passband, attenuation for a stopband.
void add_db(Json& x, const DesignReport& r, size_t b, double error, double gain) {
  // Only a pass or stop role adds a key, so a band of any other role gets neither ripple_db nor
  // attenuation_db; a missing dB figure is written null.
  const BandDb d = band_db(r, b, error, gain);
  if (d.role == cli::BandRole::kPass) x["ripple_db"] = optional_db(d.db);
  if (d.role == cli::BandRole::kStop) x["attenuation_db"] = optional_db(d.db);
}

std::vector<fir::Band> engine_bands(const DesignReport& r) {
  std::vector<fir::Band> bands;
  for (const ReportBand& b : r.bands) bands.push_back(engine_band(b));
  return bands;
}

}  // namespace

std::string json_report(const JsonInput& in) {
  Json o;
  const bool bands_known = in.report != nullptr;
  const bool design = !in.design_file.empty();
  const bool printed = in.printed != nullptr;
  // in.file is read only when a report's bands are known, so the verdict is null otherwise.
  o["verdict"] = bands_known ? Json(verdict_name(in.file->verdict)) : Json(nullptr);
  // JSON strings must be UTF-8: odd bytes as \xNN.
  o["impulse_file"] = design ? Json(nullptr) : Json(one_line(in.impulse_file));
  o["report_file"] = printed ? Json(one_line(in.report_file)) : Json(nullptr);
  if (design) o["design_file"] = one_line(in.design_file);
  o["fs"] = in.fs > 0.0 ? Json(in.fs) : Json(nullptr);
  o["frequency_unit"] = in.fs > 0.0 ? "Hz" : "cycles/sample";
  o["frac_bits"] = in.frac_bits > 0 ? Json(in.frac_bits) : Json(nullptr);
  o["bands_from_command_line"] = in.from_list;
  o["taps"] = in.taps;
  o["symmetry_case"] = in.symmetry_case;
  // Symmetry cases 3 and above are counted as antisymmetric.
  o["antisymmetric"] = in.symmetry_case >= 3;
  o["filter_type"] = bands_known ? Json(type_name(in.report->type)) : Json(nullptr);
  // kOther has no name from its bands, so kind is null for it.
  o["kind"] = bands_known && in.report->type != FilterType::kOther
                  ? Json(cli::filter_kind(engine_type(in.report->type), engine_bands(*in.report)))
                  : Json(nullptr);
  // For 31 taps the delay is 15 samples, and at fs = 48000 it is 15 / 48000 s.
  o["group_delay_samples"] = (in.taps - 1) / 2.0;
  o["group_delay_s"] = in.fs > 0.0 ? Json((in.taps - 1) / 2.0 / in.fs) : Json(nullptr);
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
    // The reference for every band's attenuation, computed once for the whole report.
    const double gain = stopband_gain(*in.report);
    for (size_t b = 0; b < in.report->bands.size(); ++b) {
      const ReportBand& band = in.report->bands[b];
      Json x;
      // Edges are held in cycles per sample; with fs they are scaled to Hz, so 0.1 at fs = 48000
      // is written as 4800.
      const double unit = in.fs > 0.0 ? in.fs : 1.0;
      x["lower"] = band.lower * unit;
      x["upper"] = band.upper * unit;
      // A shaped band's expressions as firopt wrote them; a weight drawn from a relative target has none.
      x["desired"] = band.value_text.empty() ? Json(band.value) : Json(band.value_text);
      // The weight's text if it has one; a weight curve without text is null; otherwise the plain
      // number.
      x["weight"] = !band.weight_text.empty() ? Json(band.weight_text)
                    : band.weight_curve       ? Json(nullptr)
                                              : Json(band.weight);
      x["deviation"] = number(band.deviation);
      if (band.relative_target > 0.0) x["relative"] = true;
      // The judged filter ("file"), the report's, and a quantized design's doubles.
      const std::pair<const char*, const Judgement*> filters[] = {
          {"file", in.file},
          {"report", in.unquantized != nullptr ? nullptr : in.printed},
          {"unquantized", in.unquantized}};
      for (const auto& [key, j] : filters) {
        if (j == nullptr) {
          x[key] = nullptr;
          continue;
        }
        const BandFigures& f = j->bands[b];
        Json figures = {{"max_error", number(f.error)},
                        {"max_weighted_error", number(f.weighted)},
                        {"max_weighted_error_at", f.at * unit},
                        {"max_weighted_error_on_grid", number(f.grid_weighted)}};
        if (band.relative_target > 0.0) figures["max_relative_error"] = number(stated_error(band, f));
        if (asks(band)) add_db(figures, *in.report, b, stated_error(band, f), gain);
        x[key] = figures;
      }
      // Only the first targets.size() bands get target fields. The band is weighted by 1 / T, so
      // weighted error times T puts the error on the target's own scale: T = 0.01 with a weighted
      // error of 0.8 gives 0.008, and meets is true.
      if (b < in.targets.size()) {
        const double t = in.targets[b], achieved = in.file->bands[b].weighted * t;
        x["target"] = t;
        Json db;
        add_db(db, *in.report, b, t, gain);
        // add_db wrote at most one key into db, ripple or attenuation; its value is taken, or null
        // when it wrote none.
        x["target_db"] = db.empty() ? Json(nullptr) : db.begin().value();
        x["achieved"] = number(achieved);
        x["margin_db"] = optional_db(cli::attenuation_db(t, achieved));
        // A NaN achieved value compares false and reads as not meeting the target.
        x["meets"] = achieved <= t;
      }
      bands.push_back(x);
    }
    o["bands"] = bands;
    o["file"] = judgement(*in.file);
    o["report"] = printed && in.unquantized == nullptr ? judgement(*in.printed) : Json(nullptr);
    o["unquantized"] = in.unquantized != nullptr ? judgement(*in.unquantized) : Json(nullptr);
  } else {
    o["bands"] = bands;
    o["file"] = nullptr;
    o["report"] = nullptr;
    o["unquantized"] = nullptr;
  }
  return o.dump() + "\n";
}

}  // namespace firresp
