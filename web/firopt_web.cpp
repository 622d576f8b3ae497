// The page's one entry into WebAssembly: a run of firopt on the words of a command line, as the
// program runs it (firopt/run.h), with what it writes on standard output and standard error
// captured. Files it reads or writes (--request, --output) are in emscripten's in-memory file system,
// which the page's worker fills and reads. While it runs, its progress is posted to the page.
// A second entry gives the bands' desired values and weights at given frequencies, as firopt
// reads them from a request (its expressions in f, its targets' weights), for the page's plots.
#include <emscripten/emscripten.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/linear_phase.h"
#include "firopt/candidate.h"
#include "firopt/command_line.h"
#include "firopt/request.h"
#include "firopt/request_file.h"
#include "firopt/run.h"

// The worker's self.firoptProgress (worker.js), which posts the progress to the page while the
// run goes on: the length being designed, the exchange's pass (0 before the first) and the
// largest weighted error of the last pass measured (-1 before one).
// The body is JavaScript: clang-format would split its "===".
// clang-format off
EM_JS(void, firopt_post_progress, (int taps, int pass, double deviation), {
  if (typeof self.firoptProgress === 'function') self.firoptProgress({taps: taps, pass: pass, deviation: deviation});
});
// clang-format on

namespace {

// The run's progress, posted at most every 100 ms: a message costs the run next to nothing.
class PageProgress : public firopt::DesignWatch {
 public:
  void length(int taps) override {
    taps_ = taps;
    pass_ = 0;
    deviation_ = -1.0;
    post();
  }
  void pass(int number) override {
    pass_ = number;
    post();
  }
  void level(int number, double deviation) override {
    pass_ = number;
    deviation_ = deviation;
    post();
  }

 private:
  static constexpr double kInterval = 100.0;  // ms
  void post() {
    const double now = emscripten_get_now();
    if (now - last_ < kInterval) return;
    last_ = now;
    firopt_post_progress(taps_, pass_, deviation_);
  }
  int taps_ = 0;
  int pass_ = 0;
  double deviation_ = -1.0;
  double last_ = -1e300;
};

}  // namespace

// `words`: a JSON array of strings, firopt's arguments after its name. Returns a JSON object
// {"status": exit status, "out": standard output, "err": standard error}, valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* firopt_run(const char* words) {
  static std::string answer;
  nlohmann::json result;
  try {
    const std::vector<std::string> args = nlohmann::json::parse(words).get<std::vector<std::string>>();
    PageProgress progress;
    const firopt::Run r = firopt::run(args, &progress);
    result = {{"status", r.status}, {"out", r.out}, {"err", r.err}};
  } catch (const std::exception& e) {
    // Not firopt's own statuses: the page's call itself was malformed.
    result = {{"status", -1}, {"out", ""}, {"err", std::string("firopt_run: ") + e.what()}};
  }
  answer = result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}

// `query`: {"request": a JSON request (firopt's, as --request reads it), "at": [frequencies in
// cycles per sample]}. The request is read and checked as firopt reads and checks it, and each
// band's desired value D(f) and weight W(f) (firopt's: an expression's, or 1 / (T |D(f)|) for a
// ripple target about a curve; a differentiator's slope times f and weight / f) are given at the
// frequencies of `at` within the band, null elsewhere, where a value is not finite, and where a
// weight does not exist (a differentiator's at 0). Returns {"bands": [{"desired": [...],
// "weight": [...], "target": null | {"kind": "dev" | "ripple" | "atten", "bound": T, "relative":
// bool}}]} or {"error": why}, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* firopt_curves(const char* query) {
  static std::string answer;
  nlohmann::json result;
  try {
    const nlohmann::json q = nlohmann::json::parse(query);
    const std::vector<double> at = q.at("at").get<std::vector<double>>();
    firopt::CommandLine line;
    std::string problem = firopt::read_request_text(q.at("request").dump(), "request", line);
    std::optional<firopt::Request> request;
    if (problem.empty()) {
      firopt::Checked checked = firopt::check_request(line);
      problem = checked.message;
      request = std::move(checked.request);
    }
    if (!request) {
      result = {{"error", problem}};
    } else {
      const fir::Requirements& req = request->req;
      nlohmann::json bands = nlohmann::json::array();
      for (std::size_t k = 0; k < req.bands.size(); ++k) {
        const fir::Band& b = req.bands[k];
        nlohmann::json desired = nlohmann::json::array();
        nlohmann::json weight = nlohmann::json::array();
        for (const double f : at) {
          if (!(f >= b.lower && f <= b.upper)) {
            desired.push_back(nullptr);
            weight.push_back(nullptr);
            continue;
          }
          double d = 0.0;
          double w = 0.0;
          bool at_zero = false;
          fir::band_target(req.type, b, f, d, w, at_zero);
          desired.push_back(std::isfinite(d) ? nlohmann::json(d) : nlohmann::json(nullptr));
          weight.push_back(std::isfinite(w) && !at_zero ? nlohmann::json(w) : nlohmann::json(nullptr));
        }
        nlohmann::json target = nullptr;
        if (k < request->targets.size()) {
          const firopt::Target& t = request->targets[k];
          target = {{"kind", firopt::target_key(t.kind)}, {"bound", t.bound}, {"relative", t.relative}};
        }
        bands.push_back({{"desired", desired}, {"weight", weight}, {"target", target}});
      }
      result = {{"bands", bands}};
    }
  } catch (const std::exception& e) {
    result = {{"error", std::string("firopt_curves: ") + e.what()}};
  }
  answer = result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}
