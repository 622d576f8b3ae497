// The Python module firdesign (extension firdesign._firdesign): a door onto firopt's and
// firresp's libraries, adding nothing to the numerics.
//
// A design request is turned into the words firopt's command line would hold (every number in
// its shortest exact decimal, which reads back as the same double) and checked by firopt's own
// check_request, so a bad value gets firopt's one-line message and a good one the same request,
// hence the same doubles. Python objects are read while the GIL is held; the design and the
// analysis run without it, on C++ values only.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "firopt/candidate.h"
#include "firopt/decimal.h"
#include "firopt/formats.h"
#include "firopt/outcome.h"
#include "firopt/request.h"
#include "firopt/request_file.h"
#include "firopt/search.h"
#include "firopt/warnings.h"
#include "firresp/band_check.h"
#include "firresp/design_json.h"
#include "firresp/design_points.h"
#include "firresp/json_report.h"
#include "firresp/response.h"

namespace py = pybind11;

namespace {

// A design that was asked for correctly but gives nothing to return: the engine refused it, a
// quantized coefficient does not fit 32 bits, or no length meets the targets.
struct DesignFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Python's numbers.Real and numbers.Integral, which numpy's scalars join.
bool is_instance_of(const py::handle& obj, const char* abc) {
  // Python keeps imported modules cached, so after the first import this is a lookup; abc names a
  // class of the numbers module, such as "Real".
  return py::isinstance(obj, py::module_::import("numbers").attr(abc));
}

// A bool is an Integral in Python, so without this test True would become the word "1"; with it, a
// bool falls through to its repr.
bool is_bool(const py::handle& obj) {
  return PyBool_Check(obj.ptr()) || py::isinstance(obj, py::module_::import("numpy").attr("bool_"));
}

// What a word of firopt's command line may be made from.
enum Accept : unsigned {
  // These are bit flags tested with &, so kReal | kText accepts either kind; an accept of 0 takes
  // nothing and always gives the repr, which is the form the error messages use.
  kReal = 1,   // a real number: whole ones in full, others in their shortest exact decimal
  kWhole = 2,  // a whole number only
  kText = 4,   // a str, as it is (a name, "auto", a target "atten=80")
};

// An object as a word for firopt's command line; nan and inf as such, for firopt to refuse.
// Anything not accepted becomes its repr, on one line and short, which firopt refuses with its
// message quoting it (a float for a length: "--taps 24.0: the length must be a whole number ...").
std::string word(const py::handle& obj, unsigned accept) {
  // A str is passed on unchanged, before any number test, and only where text is accepted.
  if ((accept & kText) && py::isinstance<py::str>(obj)) return obj.cast<std::string>();
  if (!is_bool(obj)) {
    if ((accept & (kReal | kWhole)) && is_instance_of(obj, "Integral")) {
      // Integers go through int(), so Python and numpy integers of any size keep every digit:
      // 10**30 gives "1000000000000000000000000000000" rather than a rounded double. Under kWhole
      // alone a float such as 24.0 is not taken here and ends as its repr "24.0".
      return py::str(py::int_(py::reinterpret_borrow<py::object>(obj)));
    }
    if ((accept & kReal) && is_instance_of(obj, "Real")) {
      try {
        // float() is applied first, so numpy floats and other Reals become a double before
        // firopt::shortest writes it.
        return firopt::shortest(py::float_(py::reinterpret_borrow<py::object>(obj)).cast<double>());
      } catch (const py::error_already_set&) {
        // float() raises OverflowError for a Real too large for a double, such as a huge Fraction.
        return "inf";  // beyond the double range
      }
    }
  }
  // Control characters such as newline or tab become spaces, so the quoted value cannot break
  // firopt's one-line message.
  std::string text = py::repr(obj).cast<std::string>();
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  constexpr std::size_t kLongest = 60;
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// A band: (lower, upper, value), (lower, upper, value, weight) or a Band. VALUE and WEIGHT may be
// numbers or expressions in f, as str ("(sinc(f/fs/8)/sinc(f/fs))^4"); the fourth item of a tuple
// may also be a target as --band writes it ("atten=80").
struct Band {
  // The fields hold any Python objects, unchecked; they are checked only when band_text turns them
  // into words and firopt's check_request reads those words.
  py::object lower, upper, value, weight, dev, ripple_db, atten_db;
};

// Builds the text of one --band argument. Both (0, 0.2, 1, "atten=80") and Band(0, 0.2, 1,
// atten_db=80) give "0,0.2,1,atten=80": 0 and 1 through int(), 0.2 through shortest, and the str
// as it stands.
std::string band_text(const py::handle& item) {
  std::vector<std::string> fields;
  if (py::isinstance<Band>(item)) {
    const Band& b = item.cast<const Band&>();
    fields = {word(b.lower, kReal), word(b.upper, kReal), word(b.value, kReal | kText)};
    if (!b.weight.is_none()) fields.push_back(word(b.weight, kReal | kText));
    if (!b.dev.is_none()) fields.push_back("dev=" + word(b.dev, kReal));
    if (!b.ripple_db.is_none()) fields.push_back("ripple=" + word(b.ripple_db, kReal));
    if (!b.atten_db.is_none()) fields.push_back("atten=" + word(b.atten_db, kReal));
  } else if (py::isinstance<py::sequence>(item) && !py::isinstance<py::str>(item) && !py::isinstance<py::bytes>(item)) {
    const py::sequence items = py::reinterpret_borrow<py::sequence>(item);
    // VALUE and WEIGHT may be expressions in f; the fourth item also a target.
    for (std::size_t i = 0; i < items.size(); ++i) fields.push_back(word(items[i], i >= 2 ? kReal | kText : kReal));
  } else {
    // A lone number, a str or bytes becomes one field holding its repr, because accept 0 takes
    // nothing as such.
    fields.push_back(word(item, 0));
  }
  std::string text;
  // Fields are joined with commas, with none before the first.
  for (const std::string& f : fields) text += (text.empty() ? "" : ",") + f;
  return text;
}

// The request as firopt's command line would give it, checked by firopt. A request (a dict, or JSON
// text in the form of firopt's --request FILE) fills what the other arguments leave as None, as the
// file fills what the command line lacks.
firopt::Request request_of(const py::object& taps, const py::object& bands, const py::object& type,
                           const py::object& fs, const py::object& grid_density, const py::object& classic,
                           const py::object& quantize, const py::object& request_json = py::none()) {
  // Each field holds the text firopt's parser would hold for the option; a None argument leaves
  // the field unset, so request_json can fill it.
  firopt::CommandLine line;
  if (!taps.is_none()) line.taps = word(taps, kWhole | kText);
  if (!type.is_none()) line.type = word(type, kText);
  if (!grid_density.is_none()) line.grid = word(grid_density, kWhole);
  if (!fs.is_none()) line.fs = word(fs, kReal);
  if (!quantize.is_none()) line.quantize = word(quantize, kWhole);
  // classic is checked here, outside firopt: only a Python or numpy bool passes; anything else
  // raises ValueError quoting its repr.
  if (!is_bool(classic)) {
    throw py::value_error("classic must be True or False, not " + word(classic, 0));
  }
  line.classic = classic.cast<bool>();
  // Bands are read when given, or when there is no request to supply them. bands=None with no
  // request then fails the sequence test below and raises the "bands must be a list" error.
  if (!bands.is_none() || request_json.is_none()) {
    // A single Band and a str are refused even though a str is a sequence, since their items would
    // otherwise be read as bands.
    if (py::isinstance<Band>(bands) || !py::isinstance<py::sequence>(bands) || py::isinstance<py::str>(bands)) {
      throw py::value_error("bands must be a list of (lower, upper, value[, weight]) tuples or firdesign.Band, not " +
                            word(bands, 0));
    }
    // Each item becomes one --band word, in the order given.
    for (const py::handle item : py::reinterpret_borrow<py::sequence>(bands)) line.bands.push_back(band_text(item));
  }
  if (!request_json.is_none()) {
    std::string text;
    if (py::isinstance<py::str>(request_json)) {
      text = request_json.cast<std::string>();
    } else if (py::isinstance<py::dict>(request_json)) {
      try {
        // A dict goes through Python's json.dumps, so a value json cannot encode, such as a set,
        // becomes ValueError "request: not JSON: ...".
        text = py::module_::import("json").attr("dumps")(request_json).cast<std::string>();
      } catch (const py::error_already_set& e) {
        throw py::value_error(std::string("request: not JSON: ") + e.what());
      }
    } else {
      throw py::value_error("request must be a dict or JSON text in firopt's --request form, not " +
                            word(request_json, 0));
    }
    // read_request_text fills the fields of line that are still unset and returns a message on
    // failure, which is raised unchanged.
    const std::string problem = firopt::read_request_text(text, "request", line);
    if (!problem.empty()) throw py::value_error(problem);
  }
  // This is the same check firopt's command line goes through, so the message and the resulting
  // request match firopt's.
  const firopt::Checked checked = firopt::check_request(line);
  if (!checked.request) throw py::value_error(checked.message);
  firopt::Request request = *checked.request;
  // JSON is forced whatever format the request named, because Result::json() and design() read
  // firopt's JSON; the request's output is cleared as well.
  request.format = firopt::Format::kJson;
  request.output.clear();
  return request;
}

// hardware_concurrency() may return 0 when the count is unknown; the max gives at least one
// thread.
int engine_threads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// A finished design, as firopt would write it.
struct Result {
  // For taps="auto", run_design sets req.taps to the length the search chose.
  firopt::Request request;  // at the length designed
  firopt::Candidate design;
  std::optional<firopt::Search> search;
  std::vector<std::string> warnings;
  std::vector<std::string> report;  // the lines firopt prints on standard error
  // The search is passed only when one ran, so search figures appear only for taps="auto".
  std::string json() const { return firopt::format_design({request, design, warnings, search ? &*search : nullptr}); }
};

// Runs without the GIL: C++ values only. Throws DesignFailure with firopt's message.
std::shared_ptr<Result> run_design(const firopt::Request& request) {
  // A shared_ptr, so a Design and a later check() can both hold the result; check() keeps its own
  // copy while the GIL is released.
  auto result = std::make_shared<Result>();
  result->request = request;
  firopt::Designer designer(request, engine_threads());
  // The search runs with a callback that does nothing; chosen() gives the length picked, or
  // nothing when no length met the targets.
  if (request.auto_taps) {
    firopt::Search s = firopt::search_taps(request, designer, [](const firopt::SearchStep&) {});
    const std::optional<int> n = s.chosen();
    // Both an overflow and the absence of a length become DesignFailure with firopt's
    // search_failure message; Python sees it as DesignError.
    if (s.overflow || !n) throw DesignFailure(firopt::search_failure(request, s));
    result->request.req.taps = *n;
    // The candidate already designed at that length is reused, not designed again.
    result->design = s.designed.at(*n);
    result->search = std::move(s);
  } else {
    result->design = designer.design(request.req.taps);
  }
  // unwritable() returns an empty string when every quantized coefficient can be written;
  // otherwise its message becomes DesignFailure.
  const std::string unwritable = firopt::unwritable(result->design);
  if (!unwritable.empty()) throw DesignFailure(unwritable);
  // Warnings and report lines are computed against the request at the chosen length.
  result->warnings = firopt::design_warnings(result->request, result->design);
  if (result->search)
    result->report.push_back(firopt::search_summary(result->request, result->design, *result->search));
  for (const std::string& line : firopt::target_report(result->request, result->design)) result->report.push_back(line);
  return result;
}

// The text becomes Python dicts, lists, floats and None.
py::object json_loads(const std::string& text) { return py::module_::import("json").attr("loads")(text); }

template <typename T>
py::array_t<T> array_of(const std::vector<T>& values) {
  // A new one-dimensional array of the vector's size; the copy makes it independent of the vector.
  py::array_t<T> a(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), a.mutable_data());
  return a;
}

// A list of the JSON's numbers as a float64 array, its nulls as `none`.
py::array_t<double> numbers(const py::handle& list, double none) {
  std::vector<double> v;
  // A JSON null becomes `none`: extremal_frequencies maps it to 0.0, targets to nan, margin_db to
  // inf.
  for (const py::handle x : list) v.push_back(x.is_none() ? none : x.cast<double>());
  return array_of(v);
}

// The Python-side design: the result and firopt's JSON of it, read once.
struct Design {
  // The Result is shared and const; json is parsed once in design(), so reading a property never
  // formats the JSON again.
  std::shared_ptr<const Result> result;
  py::dict json;

  // A copy: the caller may change what it gets without changing the design.
  py::object get(const char* key) const {
    if (!json.contains(key)) return py::none();
    // json.loads gives lists and dicts that Python code could change, so get() hands out a deep
    // copy; an absent key gives None.
    return py::module_::import("copy").attr("deepcopy")(json[key]);
  }
  py::object numbers_of(const char* key, double none) const {
    // An absent key gives None rather than an empty array.
    return json.contains(key) ? py::object(numbers(json[key], none)) : py::object(py::none());
  }
};

// Coefficients from Python: a 1-D sequence of finite numbers of a length firopt designs.
std::vector<double> coefficients_of(const py::object& h) {
  py::array_t<double> a;
  bool read = false;
  try {
    // numpy reads every form of numbers (a list, an array of any dtype); anything else raises.
    a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(
        py::module_::import("numpy").attr("asarray")(h, "float64"));
    // ensure() gives a null array when the conversion fails, and asarray raises for inputs numpy
    // cannot read as float64; both leave read false.
    read = static_cast<bool>(a);
  } catch (const py::error_already_set&) {
  }
  // A scalar (0-D) or a 2-D array is refused with its repr in the message.
  if (!read || a.ndim() != 1) {
    throw py::value_error("h must be a one-dimensional sequence of numbers, not " + word(h, 0));
  }
  // The values are copied into a C++ vector, so later steps can run without the GIL and without
  // the array.
  std::vector<double> taps(a.data(), a.data() + a.size());
  for (std::size_t i = 0; i < taps.size(); ++i) {
    // The message names the first bad index, for instance "h[3] is not finite".
    if (!std::isfinite(taps[i])) throw py::value_error("h[" + std::to_string(i) + "] is not finite");
  }
  // The lengths allowed are firopt's own limits, 3 to 4095 according to the docstrings.
  if (taps.size() < static_cast<std::size_t>(firopt::kMinTaps) || taps.size() > firopt::kMaxTaps) {
    throw py::value_error("h holds " + std::to_string(taps.size()) + " coefficients: a filter has " +
                          std::to_string(firopt::kMinTaps) + " to " + std::to_string(firopt::kMaxTaps));
  }
  return taps;
}

// Coefficients with the request's bands, as firresp takes a coefficient list with --band: written
// as firopt writes a design and read by firresp's reader (the edges divided by fs there, as for a
// file). A band's deviation is its target where it has one, unknown otherwise; a list has no
// extremal frequencies.
firresp::JsonDesign design_of(const firopt::Request& request, const std::vector<double>& taps) {
  // ordered_json keeps the keys in the order they are set, as firopt writes them.
  nlohmann::ordered_json d;
  d["taps"] = taps.size();
  d["type"] = firopt::type_name(request.req.type);
  d["grid_density"] = request.req.grid_density;
  d["fs"] = request.fs ? nlohmann::ordered_json(*request.fs) : nlohmann::ordered_json(nullptr);
  d["bands"] = nlohmann::ordered_json::array();
  // request.given, request.texts and request.req.bands are indexed together, one entry per band.
  for (std::size_t i = 0; i < request.given.size(); ++i) {
    // A shaped band as firopt writes it: its expressions, and no weight where a relative target
    // gives it one (its target then says which).
    const fir::Band& b = request.given[i];
    const firopt::BandText& text = request.texts[i];
    // A weight curve with no weight text comes from a relative target: the weight is written null
    // and the target as ripple_db, the form firresp reads for a curve.
    const bool relative = text.weight.empty() && request.req.bands[i].weight_curve;
    nlohmann::ordered_json band = {{"lower", b.lower}, {"upper", b.upper}};
    // A shaped value is written as its expression text and a plain value as its number.
    band["value"] = text.value.empty() ? nlohmann::ordered_json(b.value) : nlohmann::ordered_json(text.value);
    band["weight"] = !text.weight.empty() ? nlohmann::ordered_json(text.weight)
                     : relative           ? nlohmann::ordered_json(nullptr)
                                          : nlohmann::ordered_json(b.weight);
    if (relative) band["target"] = {{"ripple_db", request.targets[i].given}};
    // Each band's deviation, the design's deviation, its passes and its stop are placeholders: a
    // coefficient list carries none of them. The band deviations are set after parsing.
    band["deviation"] = 0.0;
    d["bands"].push_back(band);
  }
  if (!request.targets.empty()) {
    d["targets"] = nlohmann::ordered_json::array();
    for (const firopt::Target& t : request.targets) d["targets"].push_back(t.bound);
  }
  d["deviation"] = 0.0;
  d["passes"] = 0;
  d["stop"] = "converged";
  d["extremal_frequencies"] = nlohmann::ordered_json::array();
  d["coefficients"] = taps;
  // firresp's reader parses the text under the name "h", so its errors name the argument.
  firresp::JsonDesign design = firresp::parse_design_json(d.dump(), "h");
  for (std::size_t b = 0; b < design.design.bands.size(); ++b) {
    firresp::ReportBand& band = design.design.bands[b];
    // A band's deviation becomes its target's bound, or HUGE_VAL where there are no targets; a
    // shaped band's level is 1 with targets and HUGE_VAL without.
    band.deviation = request.targets.empty() ? HUGE_VAL : request.targets[b].bound;
    if (band.weight_curve) band.level = request.targets.empty() ? HUGE_VAL : 1.0;
  }
  return design;
}

// firresp's judgement as `firresp --json` gives it: of a design (`firresp --design`: what ships is
// judged, the integers of a quantized design with its doubles beside them) or of a coefficient
// list with bands (`from_list`, `firresp --band ... LIST`: the error's peaks may join the grid).
std::string check_json(const firresp::JsonDesign& design, bool from_list, const std::string& name) {
  const firresp::DesignReport& rep = design.design;
  // A list is judged as plain doubles, so frac_bits is forced to 0 and the quantized branch below
  // is skipped.
  const int frac_bits = from_list ? 0 : design.frac_bits;
  // A quantized design is judged on the file of its integers and any other design on its doubles.
  const firresp::CoeffFile& file = frac_bits > 0 ? design.quantized : design.coefficients;
  const firresp::Symmetry sym = firresp::detect_symmetry(file.taps, rep.antisymmetric);
  // symmetry_case 0 means the taps are neither symmetric nor antisymmetric; the InputError reaches
  // Python as ValueError through the translator registered in the module.
  if (sym.symmetry_case == 0) throw firresp::InputError(name, "not a linear-phase response: " + sym.problem);
  // The coefficients must match the symmetry the design type requires; for instance, symmetric
  // taps given with type "hilbert" are refused here.
  if (sym.antisymmetric != rep.antisymmetric) {
    throw firresp::InputError(
        name, std::string("the coefficients are ") + (sym.antisymmetric ? "antisymmetric" : "symmetric") + ", but a " +
                  firresp::type_name(rep.type) + "'s are " + (rep.antisymmetric ? "antisymmetric" : "symmetric"));
  }
  const int n = static_cast<int>(file.taps.size());
  const fir::FilterCase fc = firresp::linear_phase_case(n, sym.antisymmetric);
  const int nfcns = firresp::cosine_terms(n, sym.antisymmetric);
  // Builds the design grid the judgement uses, from the report's bands, the filter case and nfcns.
  firresp::DesignPoints judged = firresp::design_points(rep, fc, nfcns, name);
  constexpr int kPoints = 2048;  // firresp's evaluation points
  // 2048 points, joined by the band edges and the grid, as firresp evaluates a response.
  std::vector<double> points = firresp::evaluation_points(kPoints, &rep, judged.grid);
  std::vector<double> amp = firresp::amplitudes(firresp::fold(file.taps, sym.antisymmetric), points);
  firresp::Judgement doubles;  // a quantized design's doubles, beside its integers
  if (frac_bits > 0) {
    // The unquantized doubles are judged on copies of the same points, so both judgements share
    // one set of frequencies.
    std::vector<double> p = points, a = firresp::amplitudes(firresp::fold(rep.taps, sym.antisymmetric), points);
    doubles = firresp::judge({rep.taps, rep.tap_half_units, sym.antisymmetric}, rep, judged.grid, nfcns, p, a);
  }
  const firresp::Filter filter{file.taps, file.half_units, sym.antisymmetric};
  // These copies keep the points and amplitudes as they were before judge, for judge_with_peaks.
  const std::vector<double> grid_points = points, grid_amp = amp;
  firresp::Judgement judgement = firresp::judge(filter, rep, judged.grid, nfcns, points, amp);
  if (from_list) {
    // For a list, where the grid alone does not show optimality, the error's peaks may join the
    // grid and the judgement is redone.
    firresp::judge_with_peaks(filter, rep, nfcns, grid_points, grid_amp, judged.grid, points, amp, judgement);
  }
  // Fields follow JsonInput's order. The name sits in the first field for a list and in the field
  // after the two gains for a design; the gains are the amplitude at f = 0 and f = 0.5, and
  // doubles are passed only for a quantized design.
  const firresp::JsonInput in{from_list ? name : "",
                              "",
                              n,
                              sym.symmetry_case,
                              &rep,
                              &judgement,
                              nullptr,
                              rep.grid_density,
                              judged.grid.size(),
                              kPoints,
                              firresp::amplitude(file.taps, sym.antisymmetric, 0.0),
                              firresp::amplitude(file.taps, sym.antisymmetric, 0.5),
                              from_list ? "" : name,
                              design.fs,
                              frac_bits > 0 ? &doubles : nullptr,
                              frac_bits,
                              design.targets,
                              from_list};
  // Returns JSON text, which the caller turns into a dict once it holds the GIL again.
  return firresp::json_report(in);
}

const char* const kModuleDoc = R"(Linear-phase FIR filters designed to the equiripple (minimax) optimum.

The engine of firopt and firresp, from Python: design() gives the very coefficients firopt
writes for the same request (Design.to_json() is firopt's --format json), check() judges any
coefficients as firresp does, response() evaluates the zero-phase amplitude.

Bad input raises ValueError with firopt's one-line message; a design that cannot be made raises
DesignError. Designs release the GIL, so threads can design in parallel.)";

const char* const kDesignDoc =
    R"(design(taps=None, bands=None, *, type=None, fs=None, grid_density=None, classic=False, quantize=None, request=None) -> Design

Design an equiripple linear-phase FIR filter, as firopt does.

taps          the length, 3 to 4095 (128 with classic=True), or "auto": the shortest length
              whose filter meets every band's target (each band then needs one).
bands         a list, in ascending order, of (lower, upper, value), (lower, upper, value, weight)
              or Band(lower, upper, value, weight=None, dev=None, ripple_db=None, atten_db=None);
              edges in cycles per sample (0 to 0.5), or in Hz with fs. A tuple's fourth item may
              also be a target as firopt's --band writes it: "dev=0.01", "ripple=0.1", "atten=80".
              value and weight may be expressions in f (in Hz with fs), as str: a shaped band,
              "(sinc(f/fs/8)/sinc(f/fs))^4"; a ripple target about such a curve is relative to it.
type          "bandpass" (the default: lowpass, highpass, bandpass, bandstop), "differentiator"
              (value: the slope) or "hilbert".
fs            the sampling rate in Hz, or None.
grid_density  1 to 1024 (default 16).
classic       the console program's exchange (optimal on the grid) instead of the refined one.
quantize      B, 1 to 31: coefficients rounded to multiples of 2^-B, the targets judged on them;
              with taps="auto" the length grows until the integers meet.
request       a dict, or JSON text, in the form of firopt's --request FILE (or firopt's own JSON):
              it gives what the arguments above leave as None; bands given here replace its.

Raises ValueError (firopt's message) for a bad value and DesignError when the engine refuses the
design, a quantized coefficient exceeds 32 bits, or no length meets the targets. The GIL is
released while the design runs.)";

const char* const kCheckDoc = R"(check(h, bands=None, *, type="bandpass", fs=None, grid_density=16) -> dict

Judge the coefficients h (a sequence of 3 to 4095 numbers) against bands, as firresp judges a
design of firopt: the largest error of each band on 2048 evaluation points with the band edges
and the design grid, peaks refined, and the alternation on the design grid, allowing for the
rounding of doubles only. Bands, type, fs and grid_density are as for design(); with targets,
each band is weighted 1/target. A shaped band is judged against its own curve D(f): its errors
|A - D|, and for a ripple target about the curve |A - D| / |D| ("max_relative_error").

check(design), a Design and no bands, is `firresp --design` on its JSON: its own bands, type, fs
and grid, its extremal frequencies joined to the grid, a quantized design's integers judged with
its doubles beside them. Coefficients with bands are judged as `firresp --band ... LIST`: where
the grid alone does not find them optimal, the error's peaks join it (the refined exchange
alternates between grid points).

Returns firresp's --json object as a dict: "verdict" ("optimal", "exact", "not-equiripple",
"undecided", "conflicting-bands", "not-minimax"), "bands" with each band's "file" figures
(max_error, max_weighted_error, ...), "file" (the alternation), "grid", "gain_at_0", ...
For coefficients, a band's "deviation" is its target, or None: h alone does not say what its
design's was.)";

const char* const kResponseDoc = R"(response(h, n=2048, fs=None) -> tuple[numpy.ndarray, numpy.ndarray]

The zero-phase amplitude A(f) of the linear-phase filter h (symmetric or antisymmetric) at n
frequencies evenly spaced from 0 to 0.5 cycles per sample (n from 2 to 1000000), as firresp
sums it (Clenshaw's recurrence in long double). Returns (frequencies, amplitude): frequencies
in Hz with fs, else in cycles per sample. |H(f)| = |A(f)|.)";

}  // namespace

PYBIND11_MODULE(_firdesign, m) {
  // Each docstring starts with its own signature, in Python's terms rather than pybind11's.
  py::options options;
  // Without this option pybind11 would put a generated signature before each docstring, and each
  // docstring already begins with its own.
  options.disable_function_signatures();
  m.doc() = kModuleDoc;
  m.attr("__version__") = FIRDESIGN_VERSION;
  // DesignFailure thrown in C++ reaches Python as firdesign.DesignError, a subclass of
  // RuntimeError.
  py::register_exception<DesignFailure>(m, "DesignError", PyExc_RuntimeError);
  m.attr("DesignError").attr("__doc__") =
      "A design that was asked for correctly but cannot be made: the engine refused it, a quantized "
      "coefficient exceeds 32 bits, or no length meets the targets. The message is firopt's.";
  // Translators registered later are tried first; an exception this one does not catch goes on to
  // the earlier ones, so only firresp::InputError is turned into ValueError here.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const firresp::InputError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    }
  });

  py::class_<Band>(m, "Band", R"(A band of a design: edges, desired value, and a weight or one target.

Band(lower, upper, value, weight=None, dev=None, ripple_db=None, atten_db=None)

lower, upper  the edges, in cycles per sample or in Hz with the design's fs;
value         the desired gain (a differentiator's slope), or an expression in f as str: a
              shaped band, "(sinc(f/fs/8)/sinc(f/fs))^4" (f in Hz with the design's fs);
weight        the weight of the band's error (1 when neither it nor a target is given), a
              number or an expression in f;
dev           target: the largest error allowed (relative to slope x f for a differentiator);
ripple_db     target: peak-to-peak ripple in dB about a nonzero value (about a shaped value:
              relative to it, |A - D| / |D| <= T);
atten_db      target: attenuation in dB below the largest value, for a band of value 0.

Either every band of a design carries one target or none does. Values are checked by design().)")
      .def(py::init([](py::object lower, py::object upper, py::object value, py::object weight, py::object dev,
                       py::object ripple_db,
                       py::object atten_db) { return Band{lower, upper, value, weight, dev, ripple_db, atten_db}; }),
           py::arg("lower"), py::arg("upper"), py::arg("value"), py::arg("weight") = py::none(),
           py::arg("dev") = py::none(), py::arg("ripple_db") = py::none(), py::arg("atten_db") = py::none())
      .def_readwrite("lower", &Band::lower, "The lower edge.")
      .def_readwrite("upper", &Band::upper, "The upper edge.")
      .def_readwrite("value", &Band::value, "The desired gain (a differentiator's slope), or an expression in f.")
      .def_readwrite("weight", &Band::weight, "The weight, an expression in f, or None.")
      .def_readwrite("dev", &Band::dev, "The largest error allowed, or None.")
      .def_readwrite("ripple_db", &Band::ripple_db, "The passband ripple in dB, or None.")
      .def_readwrite("atten_db", &Band::atten_db, "The attenuation in dB, or None.")
      .def("__repr__", [](const Band& b) {
        // The repr shows the three edge and value fields by position and only the named fields
        // that are not None, for instance "Band(0, 0.2, 1, atten_db=80)".
        std::string s = "Band(" + py::repr(b.lower).cast<std::string>() + ", " + py::repr(b.upper).cast<std::string>() +
                        ", " + py::repr(b.value).cast<std::string>();
        const std::pair<const char*, const py::object*> named[] = {
            {"weight", &b.weight}, {"dev", &b.dev}, {"ripple_db", &b.ripple_db}, {"atten_db", &b.atten_db}};
        for (const auto& [name, obj] : named) {
          if (!obj->is_none()) s += std::string(", ") + name + "=" + py::repr(*obj).cast<std::string>();
        }
        return s + ")";
      });

  py::class_<Design>(m, "Design", R"(A finished design, as firopt writes it (returned by design()).

Arrays are numpy arrays; frequencies are in Hz when the design has fs, else in cycles per sample.
Figures of the targets are None for a design without targets; those of the search are None
unless taps="auto". to_json() gives firopt's --format json text.)")
      .def_property_readonly(
          "taps", [](const Design& d) { return d.result->request.req.taps; }, "The length.")
      .def_property_readonly(
          "type", [](const Design& d) { return d.get("type"); }, "\"bandpass\", \"differentiator\" or \"hilbert\".")
      .def_property_readonly(
          "fs", [](const Design& d) { return d.get("fs"); }, "The sampling rate in Hz, or None.")
      .def_property_readonly(
          "grid_density", [](const Design& d) { return d.result->request.req.grid_density; }, "The grid density.")
      .def_property_readonly(
          "classic", [](const Design& d) { return d.result->request.classic; },
          "Whether the console program's exchange made it.")
      .def_property_readonly(
          "coefficients", [](const Design& d) { return array_of(d.result->design.taps); },
          "The impulse response h[0..taps-1], float64: firopt's doubles.")
      .def_property_readonly(
          "quantized",
          [](const Design& d) -> py::object {
            // None when the design was not quantized.
            if (!d.result->design.quantized) return py::none();
            return array_of(d.result->design.quantized->k);
          },
          "With quantize=B, the integers k (int64), h = k 2^-B; else None.")
      .def_property_readonly(
          "frac_bits", [](const Design& d) { return d.get("frac_bits"); }, "B of quantize=B, or None.")
      .def_property_readonly(
          "deviation", [](const Design& d) { return d.get("deviation"); },
          "The weighted deviation: the largest weighted error of the filter over the bands.")
      .def_property_readonly(
          "bands", [](const Design& d) { return d.get("bands"); },
          "The bands as firopt's JSON has them: a list of dicts (lower, upper, value, weight, deviation, "
          "deviation_db, ...).")
      .def_property_readonly(
          "band_deviations",
          [](const Design& d) {
            std::vector<double> v;
            // Read from the JSON held at construction, without a deep copy, since only doubles
            // leave.
            for (const py::handle b : d.json["bands"]) v.push_back(b["deviation"].cast<double>());
            return array_of(v);
          },
          "The deviation of each band, deviation / weight: the largest error the band reaches.")
      .def_property_readonly(
          "band_deviations_db",
          [](const Design& d) {
            std::vector<double> v;
            for (const py::handle b : d.json["bands"]) {
              // A null deviation_db becomes -inf, the decibels of a deviation of 0.
              v.push_back(b["deviation_db"].is_none() ? -HUGE_VAL : b["deviation_db"].cast<double>());
            }
            return array_of(v);
          },
          "20 log10 of each band's deviation (-inf for 0).")
      .def_property_readonly(
          "passes", [](const Design& d) { return d.get("passes"); }, "The number of exchange passes.")
      .def_property_readonly(
          "stop", [](const Design& d) { return d.get("stop"); },
          "How the exchange ended: \"converged\", \"deviation fell\", \"pass limit\" or \"floor\".")
      .def_property_readonly(
          "converged", [](const Design& d) { return d.result->design.stop == fir::Stop::kConverged; },
          "Whether the exchange converged.")
      .def_property_readonly(
          "warnings", [](const Design& d) { return d.result->warnings; },
          "firopt's warnings (firopt would end with status 3), a list of str.")
      .def_property_readonly(
          "report", [](const Design& d) { return d.result->report; },
          "The lines firopt prints on standard error for targets and taps=\"auto\", a list of str.")
      .def_property_readonly(
          "extremal_frequencies", [](const Design& d) { return numbers(d.json["extremal_frequencies"], 0.0); },
          "The extremal frequencies of the exchange.")
      .def_property_readonly(
          "targets", [](const Design& d) { return d.numbers_of("targets", std::nan("")); },
          "With targets: the largest error each band may have, in its units; else None.")
      .def_property_readonly(
          "achieved", [](const Design& d) { return d.numbers_of("achieved", std::nan("")); },
          "With targets: the largest error of each band (of the quantized filter with quantize).")
      .def_property_readonly(
          "margin_db", [](const Design& d) { return d.numbers_of("margin_db", HUGE_VAL); },
          "With targets: 20 log10(target / achieved) per band (inf for an error of 0).")
      .def_property_readonly(
          "meets", [](const Design& d) { return d.get("meets"); },
          "With targets: whether every band meets its target; else None.")
      .def_property_readonly(
          "achieved_unquantized", [](const Design& d) { return d.numbers_of("achieved_unquantized", std::nan("")); },
          "With targets and quantize: each band's largest error before rounding; else None.")
      .def_property_readonly(
          "quantization_cost_db", [](const Design& d) { return d.numbers_of("quantization_cost_db", std::nan("")); },
          "With targets and quantize: what the rounding costs each band, in dB; else None.")
      .def_property_readonly(
          "estimated_taps", [](const Design& d) { return d.get("estimated_taps"); },
          "taps=\"auto\": the length the usual estimate gives; else None.")
      .def_property_readonly(
          "unquantized_taps", [](const Design& d) { return d.get("unquantized_taps"); },
          "taps=\"auto\": the shortest length meeting the targets in floating point; else None.")
      .def_property_readonly(
          "other_parity_taps", [](const Design& d) { return d.get("other_parity_taps"); },
          "taps=\"auto\": the shortest length of the other parity, or None.")
      .def_property_readonly(
          "search", [](const Design& d) { return d.get("search"); },
          "taps=\"auto\": every length designed, a list of dicts (taps, meets[, quantized_meets]); else None.")
      .def(
          "to_json", [](const Design& d) { return d.result->json(); },
          "to_json() -> str\n\nfiropt's --format json text of this design, byte for byte.")
      .def("__repr__", [](const Design& d) {
        const firopt::Candidate& c = d.result->design;
        return "<firdesign.Design " + std::string(firopt::type_name(d.result->request.req.type)) + ", " +
               std::to_string(d.result->request.req.taps) + " taps, deviation " + firopt::shortest(c.dev) + ", " +
               firopt::stop_name(c.stop) + ">";
      });

  // The request is built while the GIL is held, since it reads Python objects; the design runs
  // without the GIL; the JSON is parsed back once the GIL is held again.
  m.def(
      "design",
      [](const py::object& taps, const py::object& bands, const py::object& type, const py::object& fs,
         const py::object& grid_density, const py::object& classic, const py::object& quantize,
         const py::object& request_json) {
        const firopt::Request request =
            request_of(taps, bands, type, fs, grid_density, classic, quantize, request_json);
        std::shared_ptr<Result> result;
        {
          // The GIL is taken back when this scope ends, also when run_design throws, before
          // pybind11 translates the exception.
          py::gil_scoped_release unlocked;
          result = run_design(request);
        }
        // firopt's JSON is parsed only once here; Design.get serves its later copies.
        Design d{result, json_loads(result->json())};
        return d;
      },
      kDesignDoc, py::arg("taps") = py::none(), py::arg("bands") = py::none(), py::kw_only(),
      py::arg("type") = py::none(), py::arg("fs") = py::none(), py::arg("grid_density") = py::none(),
      py::arg("classic") = false, py::arg("quantize") = py::none(), py::arg("request") = py::none());

  m.def(
      "check",
      [](const py::object& h, const py::object& bands, const py::object& type, const py::object& fs,
         const py::object& grid_density) {
        std::string text;
        // A Design given without bands is judged like firresp --design on its own JSON. A Design
        // given with bands has its coefficients judged against those bands, like a plain list.
        if (py::isinstance<Design>(h) && bands.is_none()) {
          // The shared_ptr is copied while the GIL is still held, so the Result lives on even if
          // the Python Design is freed while the GIL is released.
          const std::shared_ptr<const Result> result = h.cast<const Design&>().result;
          py::gil_scoped_release unlocked;
          text = check_json(firresp::parse_design_json(result->json(), "design"), false, "design");
        } else {
          const std::vector<double> taps =
              coefficients_of(py::isinstance<Design>(h) ? py::object(h.attr("coefficients")) : h);
          // The length is h's own length, so firopt's check sees the real tap count; classic is
          // False and nothing is quantized.
          const firopt::Request request =
              request_of(py::int_(taps.size()), bands, type, fs, grid_density, py::bool_(false), py::none());
          // The GIL stays released to the end of this branch, through check_json; json_loads then
          // runs with it held again.
          py::gil_scoped_release unlocked;
          text = check_json(design_of(request, taps), true, "h");
        }
        return json_loads(text);
      },
      kCheckDoc, py::arg("h"), py::arg("bands") = py::none(), py::kw_only(), py::arg("type") = "bandpass",
      py::arg("fs") = py::none(), py::arg("grid_density") = 16);

  m.def(
      "response",
      [](const py::object& h, const py::object& n, const py::object& fs) {
        const std::vector<double> taps = coefficients_of(h);
        constexpr long long kMostPoints = 1000000;
        // A bool is refused even though Python counts it as an Integral, so n=True does not mean
        // 1.
        const bool whole = !is_bool(n) && is_instance_of(n, "Integral");
        const long long points = whole ? n.cast<long long>() : 0;
        if (!whole || points < 2 || points > kMostPoints) {
          throw py::value_error("n " + word(n, 0) + ": the number of frequencies must be a whole number from 2 to " +
                                std::to_string(kMostPoints));
        }
        double rate = 0.0;
        if (!fs.is_none()) {
          const bool real = !is_bool(fs) && is_instance_of(fs, "Real");
          // fs goes through float(); a bool or a non-Real is refused, and !(rate > 0.0) also
          // catches NaN.
          rate = real ? py::float_(fs).cast<double>() : 0.0;
          if (!real || !std::isfinite(rate) || !(rate > 0.0)) {
            throw py::value_error("fs " + word(fs, 0) + ": the sampling rate must be a finite number above 0");
          }
        }
        // No expected symmetry is given, so both symmetric and antisymmetric taps are accepted.
        const firresp::Symmetry sym = firresp::detect_symmetry(taps);
        if (sym.symmetry_case == 0) throw py::value_error("h is not a linear-phase response: " + sym.problem);
        std::vector<double> f, amp;
        {
          py::gil_scoped_release unlocked;
          // Without a report or a grid, these are only the n evenly spaced points from 0 to 0.5.
          f = firresp::evaluation_points(static_cast<int>(points), nullptr, {});
          amp = firresp::amplitudes(firresp::fold(taps, sym.antisymmetric), f);
          if (rate > 0.0) {
            // Scaling happens after the amplitude is computed, so the sum uses cycles per sample
            // and only the returned axis is in Hz.
            for (double& x : f) x *= rate;
          }
        }
        // Two new float64 arrays, independent of the vectors they were copied from.
        return py::make_tuple(array_of(f), array_of(amp));
      },
      kResponseDoc, py::arg("h"), py::arg("n") = 2048, py::arg("fs") = py::none());
}
