// The page's one entry into WebAssembly: a run of firopt on the words of a command line, as the
// program runs it (firopt/run.h), with what it writes on standard output and standard error
// captured. Files it reads or writes (--request, --output) are in emscripten's in-memory file system,
// which the page's worker fills and reads. While it runs, its progress is posted to the page.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "firopt/candidate.h"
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
