// firopt: one equiripple linear-phase FIR design from the command line, its coefficients written
// at full precision in the format asked for.
//
// Status: 0 designed, converged and accurate; 3 designed with a warning; 1 the engine refused
// the design or the output could not be written; 2 bad usage or a bad value (nothing runs).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/design.h"
#include "engine/refined.h"
#include "engine/workspace.h"
#include "firopt/command_line.h"
#include "firopt/formats.h"
#include "firopt/request.h"
#include "firopt/warnings.h"
#include "output/file_replacement.h"

namespace {

constexpr int kDesigned = 0;
constexpr int kFailed = 1;
constexpr int kWarned = 3;

// A line on standard error that a long design rewrites after every pass, when standard error
// is a terminal; silent otherwise.
class TerminalProgress : public fir::Progress {
 public:
  bool wanted(const fir::Spec& spec) const { return spec.taps > kLongDesign && isatty(STDERR_FILENO) == 1; }
  void level(int pass, double deviation) override {
    std::fprintf(stderr, "\rfiropt: pass %d, deviation %.6e ", pass, deviation);
    shown_ = true;
  }
  void finish() {
    if (shown_) std::fputs("\n", stderr);
  }

 private:
  static constexpr int kLongDesign = 512;  // taps: shorter designs end before a line would help
  bool shown_ = false;
};

int fail(const std::string& message) {
  std::fprintf(stderr, "firopt: %s\n", message.c_str());
  return kFailed;
}

// Standard output: every byte written and flushed, or status 1.
bool write_stdout(const std::string& content) {
  return std::fwrite(content.data(), 1, content.size(), stdout) == content.size() && std::fflush(stdout) == 0;
}

// A file, replaced in full or left as it was.
bool write_file(const std::string& name, const std::string& content, std::string& why) {
  fir::FileReplacement file;
  if (!file.open(name)) {
    why = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(content.data(), 1, content.size(), file.stream()) == content.size();
  if (!file.commit() || !written) {
    why = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  firopt::CommandLine line;
  const firopt::ReadOutcome read = firopt::read_command_line(argc, argv, line);
  if (read.kind == firopt::ReadOutcome::kHelpOrVersion) return read.status;
  if (read.kind == firopt::ReadOutcome::kUsageError) {
    std::fprintf(stderr, "firopt: %s\n", read.message.c_str());
    return read.status;
  }
  const firopt::Checked checked = firopt::check_request(line);
  if (!checked.request) {
    std::fprintf(stderr, "firopt: %s\n", checked.message.c_str());
    return firopt::kUsageStatus;
  }
  const firopt::Request& request = *checked.request;

  // Room for exactly this design: the grid is not held to the console program's capacity.
  fir::Workspace workspace(request.spec);
  fir::RefinedWorkspace refined;
  TerminalProgress progress;
  fir::RefinedOptions options;
  options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const fir::Result result = request.classic
                                 ? fir::design(request.spec, workspace)
                                 : fir::design_refined(request.spec, refined,
                                                       progress.wanted(request.spec) ? &progress : nullptr, options);
  progress.finish();
  if (!result.designed()) {
    std::string why = fir::refusal_text(result.outcome);
    if (why.rfind("Error: ", 0) == 0) why.erase(0, 7);
    return fail("the design was refused: " + why);
  }

  std::vector<std::string> warnings = firopt::band_warnings(request);
  for (const std::string& w : firopt::result_warnings(result)) warnings.push_back(w);
  for (const std::string& w : warnings) std::fprintf(stderr, "firopt: warning: %s\n", w.c_str());

  const std::string content = firopt::format_design(request, result, warnings);
  if (request.output.empty()) {
    if (!write_stdout(content)) return fail("cannot write standard output");
  } else {
    std::string why;
    if (!write_file(request.output, content, why)) return fail("cannot write " + request.output + ": " + why);
  }
  return warnings.empty() ? kDesigned : kWarned;
}
