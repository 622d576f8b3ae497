// firopt: one equiripple linear-phase FIR design from the command line, its coefficients written
// at full precision in the format asked for.
//
// Status: 0 designed, converged and accurate (with targets: meeting them); 3 designed with a
// warning; 4 a target missed (a fixed length: still written; --taps auto: no length meets them,
// nothing written); 1 the engine refused the design, a quantized coefficient does not fit 32
// bits (or one is beyond float with --ctype float), or the output could not be written; 2 bad
// usage or a bad value (nothing runs).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cli/escape.h"
#include "engine/design.h"
#include "engine/refined.h"
#include "engine/workspace.h"
#include "firopt/candidate.h"
#include "firopt/command_line.h"
#include "firopt/decimal.h"
#include "firopt/formats.h"
#include "firopt/outcome.h"
#include "firopt/request.h"
#include "firopt/search.h"
#include "output/file_replacement.h"

namespace {

constexpr int kDesigned = 0;
constexpr int kFailed = 1;
constexpr int kWarned = 3;
constexpr int kMissed = 4;

// A line on standard error that a long design rewrites after every pass, when standard error
// is a terminal; silent otherwise.
class TerminalProgress : public fir::Progress {
 public:
  bool wanted(const fir::Requirements& req) const { return req.taps > kLongDesign && isatty(STDERR_FILENO) == 1; }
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

// One line per length designed by --taps auto, rewritten in place, when standard error is a
// terminal; silent otherwise.
class SearchProgress {
 public:
  SearchProgress() : shown_(isatty(STDERR_FILENO) == 1) {}
  void step(const firopt::SearchStep& s) {
    if (!shown_) return;
    const char* verdict = s.meets ? "meets" : "misses";
    if (s.meets_quantized) verdict = *s.meets_quantized ? "meets once quantized" : "misses once quantized";
    std::fprintf(stderr, "\rfiropt: searching: %d taps %s          ", s.taps, verdict);
    used_ = true;
  }
  void finish() {
    if (used_) std::fputs("\n", stderr);
  }

 private:
  bool shown_;
  bool used_ = false;
};

// One line on standard error. What the user typed may be in it (a band, a file name): control
// characters and other bytes outside printable ASCII are escaped, as firresp escapes them.
void say(const std::string& line) { std::fprintf(stderr, "firopt: %s\n", cli::escaped(line).c_str()); }

int fail(const std::string& message) {
  say(message);
  return kFailed;
}

// Standard output: every byte written and flushed, or status 1.
bool write_stdout(const std::string& content) {
  return std::fwrite(content.data(), 1, content.size(), stdout) == content.size() && std::fflush(stdout) == 0;
}

// Warnings, the report of the targets, then the output: status 0, 3 or 4 (or 1).
int finish(const firopt::Request& request, const firopt::Candidate& design, const firopt::Search* search) {
  const std::string unwritable = firopt::unwritable(design);
  if (!unwritable.empty()) return fail(unwritable);
  if (request.format == firopt::Format::kC && request.ctype == firopt::CType::kFloat && !design.quantized) {
    for (std::size_t i = 0; i < design.taps.size(); ++i) {
      if (std::fabs(design.taps[i]) > FLT_MAX) {
        return fail("coefficient h[" + std::to_string(i) + "] = " + firopt::exact(design.taps[i]) +
                    " is beyond the range of float; use --ctype double");
      }
    }
  }

  const std::vector<std::string> warnings = firopt::design_warnings(request, design);
  for (const std::string& w : warnings) say("warning: " + w);

  const bool targets = !request.targets.empty();
  if (search) say(firopt::search_summary(request, design, *search));
  for (const std::string& line : firopt::target_report(request, design)) say(line);

  const std::string content = firopt::format_design({request, design, warnings, search});
  if (request.output.empty()) {
    if (!write_stdout(content)) return fail("cannot write standard output");
  } else {
    const fir::Replaced written = fir::replace_file(request.output, content);
    if (!written) return fail("cannot write " + request.output + ": " + std::strerror(written.error));
  }
  if (targets && !design.judged_meets()) return kMissed;
  return warnings.empty() ? kDesigned : kWarned;
}

// --taps auto: the shortest length meeting the targets, or status 4 with the closest design.
int search(const firopt::Request& request, firopt::Designer& designer) {
  SearchProgress progress;
  const firopt::Search s =
      firopt::search_taps(request, designer, [&progress](const firopt::SearchStep& step) { progress.step(step); });
  progress.finish();
  if (s.overflow) return fail(firopt::search_failure(request, s));
  if (const std::optional<int> n = s.chosen()) {
    firopt::Request chosen = request;
    chosen.req.taps = *n;
    return finish(chosen, s.designed.at(*n), &s);
  }
  say(firopt::search_failure(request, s));
  return kMissed;
}

}  // namespace

int main(int argc, char** argv) {
  firopt::CommandLine line;
  const cli::Outcome read = firopt::read_command_line(argc, argv, line);
  if (read.kind == cli::Outcome::kHelpOrVersion) return read.status;
  if (read.kind == cli::Outcome::kUsageError) {
    say(read.message);
    return read.status;
  }
  const firopt::Checked checked = firopt::check_request(line);
  if (!checked.request) {
    say(checked.message);
    return firopt::kUsageStatus;
  }
  const firopt::Request& request = *checked.request;

  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  firopt::Designer designer(request, threads);
  if (request.auto_taps) return search(request, designer);

  TerminalProgress progress;
  const firopt::Candidate design =
      designer.design(request.req.taps, progress.wanted(request.req) ? &progress : nullptr);
  progress.finish();
  return finish(request, design, nullptr);
}
