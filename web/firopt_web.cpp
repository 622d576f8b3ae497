// The page's one entry into WebAssembly: a run of firopt on the words of a command line, as the
// program runs it (firopt/run.h), with what it writes on standard output and standard error
// captured. Files it reads or writes (--request, --output) are in emscripten's in-memory file system,
// which the page's worker fills and reads.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "firopt/run.h"

// `words`: a JSON array of strings, firopt's arguments after its name. Returns a JSON object
// {"status": exit status, "out": standard output, "err": standard error}, valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* firopt_run(const char* words) {
  static std::string answer;
  nlohmann::json result;
  try {
    const std::vector<std::string> args = nlohmann::json::parse(words).get<std::vector<std::string>>();
    const firopt::Run r = firopt::run(args);
    result = {{"status", r.status}, {"out", r.out}, {"err", r.err}};
  } catch (const std::exception& e) {
    // Not firopt's own statuses: the page's call itself was malformed.
    result = {{"status", -1}, {"out", ""}, {"err", std::string("firopt_run: ") + e.what()}};
  }
  answer = result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}
