// firopt's whole run: see run.h.
#include "firopt/run.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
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

namespace firopt {

namespace {

constexpr int kDesigned = 0;
constexpr int kFailed = 1;
constexpr int kWarned = 3;
constexpr int kMissed = 4;

// Where one run writes: standard output, standard error, and whether the latter is a terminal.
struct Streams {
  std::ostream& out;
  std::ostream& err;
  bool terminal;
};

// printf's formatting of one line of progress.
template <typename... Args>
void print(std::ostream& err, const char* format, Args... args) {
  char line[160];
  const int n = std::snprintf(line, sizeof line, format, args...);
  if (n > 0) err.write(line, std::min<std::streamsize>(n, static_cast<std::streamsize>(sizeof line) - 1));
  err.flush();
}

// A line on standard error that a long design rewrites after every pass, when standard error
// is a terminal; silent otherwise.
class TerminalProgress : public fir::Progress {
 public:
  explicit TerminalProgress(const Streams& io) : io_(io) {}
  bool wanted(const fir::Requirements& req) const { return req.taps > kLongDesign && io_.terminal; }
  void level(int pass, double deviation) override {
    print(io_.err, "\rfiropt: pass %d, deviation %.6e ", pass, deviation);
    shown_ = true;
  }
  void finish() {
    if (shown_) io_.err << '\n' << std::flush;
  }

 private:
  static constexpr int kLongDesign = 512;  // taps: shorter designs end before a line would help
  const Streams& io_;
  bool shown_ = false;
};

// One line per length designed by --taps auto, rewritten in place, when standard error is a
// terminal; silent otherwise.
class SearchProgress {
 public:
  explicit SearchProgress(const Streams& io) : io_(io) {}
  void step(const firopt::SearchStep& s) {
    if (!io_.terminal) return;
    const char* verdict = s.meets ? "meets" : "misses";
    if (s.meets_quantized) verdict = *s.meets_quantized ? "meets once quantized" : "misses once quantized";
    print(io_.err, "\rfiropt: searching: %d taps %s          ", s.taps, verdict);
    used_ = true;
  }
  void finish() {
    if (used_) io_.err << '\n' << std::flush;
  }

 private:
  const Streams& io_;
  bool used_ = false;
};

// One line on standard error. What the user typed may be in it (a band, a file name): control
// characters and other bytes outside printable ASCII are escaped, as firresp escapes them.
void say(const Streams& io, const std::string& line) {
  io.err << "firopt: " << cli::escaped(line) << '\n';
  io.err.flush();
}

int fail(const Streams& io, const std::string& message) {
  say(io, message);
  return kFailed;
}

// Standard output: every byte written and flushed, or status 1.
bool write_stdout(const Streams& io, const std::string& content) {
  io.out.write(content.data(), static_cast<std::streamsize>(content.size()));
  io.out.flush();
  return static_cast<bool>(io.out);
}

// Warnings, the report of the targets, then the output: status 0, 3 or 4 (or 1).
int finish(const Streams& io, const firopt::Request& request, const firopt::Candidate& design,
           const firopt::Search* search) {
  const std::string unwritable = firopt::unwritable(design);
  if (!unwritable.empty()) return fail(io, unwritable);
  if (request.format == firopt::Format::kC && request.ctype == firopt::CType::kFloat && !design.quantized) {
    for (std::size_t i = 0; i < design.taps.size(); ++i) {
      if (std::fabs(design.taps[i]) > FLT_MAX) {
        return fail(io, "coefficient h[" + std::to_string(i) + "] = " + firopt::exact(design.taps[i]) +
                            " is beyond the range of float; use --ctype double");
      }
    }
  }

  const std::vector<std::string> warnings = firopt::design_warnings(request, design);
  for (const std::string& w : warnings) say(io, "warning: " + w);

  const bool targets = !request.targets.empty();
  if (search) say(io, firopt::search_summary(request, design, *search));
  for (const std::string& line : firopt::target_report(request, design)) say(io, line);

  const std::string content = firopt::format_design({request, design, warnings, search});
  if (request.output.empty()) {
    if (!write_stdout(io, content)) return fail(io, "cannot write standard output");
  } else {
    const fir::Replaced written = fir::replace_file(request.output, content);
    if (!written) return fail(io, "cannot write " + request.output + ": " + std::strerror(written.error));
  }
  if (targets && !design.judged_meets()) return kMissed;
  return warnings.empty() ? kDesigned : kWarned;
}

// --taps auto: the shortest length meeting the targets, or status 4 with the closest design.
int search(const Streams& io, const firopt::Request& request, firopt::Designer& designer) {
  SearchProgress progress(io);
  const firopt::Search s =
      firopt::search_taps(request, designer, [&progress](const firopt::SearchStep& step) { progress.step(step); });
  progress.finish();
  if (s.overflow) return fail(io, firopt::search_failure(request, s));
  if (const std::optional<int> n = s.chosen()) {
    firopt::Request chosen = request;
    chosen.req.taps = *n;
    return finish(io, chosen, s.designed.at(*n), &s);
  }
  say(io, firopt::search_failure(request, s));
  return kMissed;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal, DesignWatch* watch) {
  const Streams io{out, err, terminal};
  // CLI11 reads argv as the program was given it: the program's name, then the words.
  std::vector<const char*> argv{"firopt"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);

  firopt::CommandLine line;
  const cli::Outcome read = firopt::read_command_line(argc, argv.data(), line, out);
  if (read.kind == cli::Outcome::kHelpOrVersion) return read.status;
  if (read.kind == cli::Outcome::kUsageError) {
    say(io, read.message);
    return read.status;
  }
  const firopt::Checked checked = firopt::check_request(line);
  if (!checked.request) {
    say(io, checked.message);
    return firopt::kUsageStatus;
  }
  const firopt::Request& request = *checked.request;

  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  firopt::Designer designer(request, threads);
  designer.watch(watch);
  if (request.auto_taps) return search(io, request, designer);

  TerminalProgress progress(io);
  const firopt::Candidate design =
      designer.design(request.req.taps, progress.wanted(request.req) ? &progress : nullptr);
  progress.finish();
  return finish(io, request, design, nullptr);
}

Run run(const std::vector<std::string>& args, DesignWatch* watch) {
  std::ostringstream out, err;
  Run r;
  r.status = run(args, out, err, false, watch);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace firopt
