/*
 * Reads a JSON request and writes its values into a CommandLine as the same words the options
 * take, filling only what the command line left unset, so check_request then judges them as if
 * typed. Keys are checked against the request's set, which is widened by the result keys when the
 * object has "coefficients". Each band becomes one --band string with a label naming its position.
 * Every fault is one line prefixed "--request NAME: ", and a faulty band leaves no bands behind.
 */
#include "firopt/request_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "firopt/decimal.h"

namespace firopt {

namespace {

using Json = nlohmann::json;

const std::set<std::string> kRequestKeys = {"taps", "type", "fs", "grid_density", "frac_bits", "bands"};
// What firopt writes beside the design: results, read back as nothing.
const std::set<std::string> kWrittenKeys = {"kind",
                                            "group_delay_samples",
                                            "group_delay_s",
                                            "deviation",
                                            "passes",
                                            "stop",
                                            "warnings",
                                            "extremal_frequencies",
                                            "coefficients",
                                            "quantized",
                                            "targets",
                                            "achieved",
                                            "margin_db",
                                            "meets",
                                            "achieved_unquantized",
                                            "quantization_cost_db",
                                            "estimated_taps",
                                            "unquantized_taps",
                                            "other_parity_taps",
                                            "search"};
// "value" is accepted as another name for "desired"; a band may use one or the other, not both.
const std::set<std::string> kBandKeys = {"lower",  "upper", "desired",   "value",
                                         "weight", "dev",   "ripple_db", "atten_db"};
const std::set<std::string> kWrittenBandKeys = {"deviation", "deviation_db", "ripple_db", "attenuation_db", "target"};

// The target keys of a band and the words of --band for them.
struct TargetKey {
  const char* key;
  const char* word;
};
// Every key is tried in turn, so a band that gives two of them is refused.
constexpr TargetKey kTargetKeys[] = {{"dev", "dev="}, {"ripple_db", "ripple="}, {"atten_db", "atten="}};

std::string list(const std::set<std::string>& keys) {
  std::string s;
  // std::set iterates in sorted order, so the list in messages is alphabetical.
  for (const std::string& k : keys) s += (s.empty() ? "" : ", ") + k;
  return s;
}

// Thrown by the helpers below and caught in read_request_text, which adds the file and band
// prefix.
struct Problem {
  std::string text;
};

// A number or an expression, as --band takes it.
std::string field(const Json& v, const std::string& key) {
  // Numbers become their shortest round-tripping text, so a JSON 0.1 reads back as the same double
  // through --band.
  if (v.is_number()) return shortest(v.get<double>());
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s.empty()) throw Problem{"\"" + key + "\" is empty"};
    return s;
  }
  throw Problem{"\"" + key + "\" must be a number or an expression in f (a string)"};
}

std::string number(const Json& v, const std::string& key) {
  if (!v.is_number()) throw Problem{"\"" + key + "\" must be a number"};
  return shortest(v.get<double>());
}

// One band as the words of --band.
std::string band_words(const Json& b, bool written) {
  if (!b.is_object()) throw Problem{"must be an object with lower, upper, desired and a weight or a target"};
  for (auto it = b.begin(); it != b.end(); ++it) {
    if (kBandKeys.count(it.key()) == 0 && !(written && kWrittenBandKeys.count(it.key()) != 0)) {
      throw Problem{"unknown key \"" + it.key() + "\" (a band has " + list(kBandKeys) + ")"};
    }
  }
  if (!b.contains("lower") || !b.contains("upper")) throw Problem{"needs \"lower\" and \"upper\""};
  if (b.contains("desired") && b.contains("value")) throw Problem{"has both \"desired\" and \"value\" (one of them)"};
  const char* desired = b.contains("desired") ? "desired" : "value";
  // desired falls back to "value", so this refuses a band that has neither.
  if (!b.contains(desired)) throw Problem{"needs \"desired\": a number or an expression in f"};
  std::string words =
      number(b["lower"], "lower") + "," + number(b["upper"], "upper") + "," + field(b[desired], desired);

  // The target: a band's own key in a request; in a written design the "target" object.
  const Json* holder = &b;
  if (written && b.contains("target")) {
    if (!b["target"].is_object()) throw Problem{"\"target\" must be an object"};
    holder = &b["target"];
  }
  std::string target;
  for (const TargetKey& t : kTargetKeys) {
    // In a written band outside "target", ripple_db and the like are results, so no target is
    // taken from them.
    if (written && holder == &b) break;  // a written band without "target": its ripple_db is a result
    if (!holder->contains(t.key)) continue;
    if (!target.empty()) throw Problem{"has more than one target (one of dev, ripple_db, atten_db)"};
    target = t.word + number((*holder)[t.key], t.key);
  }
  // A null weight counts as absent.
  const bool weighted = b.contains("weight") && !b["weight"].is_null();
  if (!target.empty()) {
    // A written design may carry both; the target wins and the weight is dropped.
    if (weighted && !written) throw Problem{"takes a weight or a target, not both"};
    return words + "," + target;
  }
  if (weighted) words += "," + field(b["weight"], "weight");
  return words;
}

}  // namespace

std::string read_request_text(const std::string& text, const std::string& name, CommandLine& line) {
  const std::string where = "--request " + name + ": ";
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string m = e.what();
    // Keeps the library's message from "parse error" on, dropping what precedes it.
    const std::string::size_type colon = m.find("parse error");
    if (colon != std::string::npos) m = m.substr(colon);
    return where + "not JSON (" + m + ")";
  }
  if (!j.is_object()) return where + "a request is a JSON object with taps, type, fs, grid_density and bands";
  // The presence of "coefficients" marks a JSON written by --format json.
  const bool written = j.contains("coefficients");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (kRequestKeys.count(it.key()) == 0 && !(written && kWrittenKeys.count(it.key()) != 0)) {
      return where + "unknown key \"" + it.key() + "\" (a request has " + list(kRequestKeys) + ")";
    }
  }
  try {
    // Each value is taken only when the command line did not give that option.
    if (j.contains("taps") && !line.taps) {
      const Json& t = j["taps"];
      if (t.is_string()) {
        line.taps = t.get<std::string>();
      } else if (t.is_number()) {
        // A numeric taps becomes shortest text, so 61.5 stays 61.5 and parse_int refuses it later.
        line.taps = shortest(t.get<double>());
      } else {
        throw Problem{"\"taps\" must be a whole number or \"auto\""};
      }
    }
    if (j.contains("type") && !line.type) {
      if (!j["type"].is_string()) throw Problem{"\"type\" must be a string"};
      line.type = j["type"].get<std::string>();
    }
    // A null fs counts as absent, leaving the edges in cycles per sample.
    if (j.contains("fs") && !j["fs"].is_null() && !line.fs) line.fs = number(j["fs"], "fs");
    if (j.contains("grid_density") && !line.grid) line.grid = number(j["grid_density"], "grid_density");
    if (j.contains("frac_bits") && !line.quantize) line.quantize = number(j["frac_bits"], "frac_bits");
  } catch (const Problem& p) {
    return where + p.text;
  }
  if (!line.bands.empty()) return "";  // --band replaces the file's bands
  // An empty list is refused, as are a missing key and a value that is not an array.
  if (!j.contains("bands") || !j["bands"].is_array() || j["bands"].empty()) {
    return where + "\"bands\" must be a list of at least one band";
  }
  std::size_t k = 0;
  for (const Json& b : j["bands"]) {
    ++k;
    const std::string label = where + "band " + std::to_string(k);
    try {
      line.bands.push_back(band_words(b, written));
    } catch (const Problem& p) {
      // Bands already converted are discarded, so line keeps none from a faulty file.
      line.bands.clear();
      line.band_labels.clear();
      return label + ": " + p.text;
    }
    line.band_labels.push_back(label);
  }
  return "";
}

std::string read_request_file(const std::string& path, CommandLine& line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "--request " + path + ": cannot be read";
  std::string text;
  char buffer[65536];
  // The loop runs while a full chunk is read or a short final read returned bytes; gcount gives
  // how many bytes each read returned.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked after each chunk, so reading stops within 64 KiB past the limit.
    if (static_cast<long>(text.size()) > kMaxRequestBytes) {
      return "--request " + path + ": larger than 1 MiB, too large for a request";
    }
  }
  // bad tells a read error apart from the end of file that stopped the loop.
  if (in.bad()) return "--request " + path + ": cannot be read";
  return read_request_text(text, path, line);
}

}  // namespace firopt
