// firbench: the cost of a design without the console. Each benchmark runs what one program run
// does between the validated parameters and the report: one call of the engine's design, which
// lays the grid, runs the exchange with the coefficient recovery, unfolds the impulse response
// and checks the coefficients against the deviation.
//
// The exchange prints its progress on standard output; the process's standard output is sent to
// /dev/null and the benchmark's own report goes to the original descriptor instead.
//
// Counters per design: passes of the exchange, gee evaluations (the inner cost: one cosine and
// nfcns + 1 divisions each), nfcns and ngrid. After the usual report a summary table lists, per
// design, the median time with the cost per pass and per gee evaluation.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/designs.h"

namespace {

// An unbuffered output stream on a file descriptor.
class FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return write(fd_, &c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n) {
      const ssize_t w = write(fd_, s + done, static_cast<std::size_t>(n - done));
      if (w <= 0) break;
      done += w;
    }
    return done;
  }

 private:
  int fd_;
};

void design_benchmark(benchmark::State& state, const fir::DesignParams& p) {
  firbench::Outcome o;
  for (auto _ : state) {
    o = firbench::run_design(p);
    benchmark::DoNotOptimize(o);
    benchmark::ClobberMemory();
  }
  if (!o.refusal.empty()) {
    state.SkipWithError(o.refusal.c_str());
    return;
  }
  state.counters["passes"] = static_cast<double>(o.passes);
  state.counters["gee"] = static_cast<double>(o.gee);
  state.counters["nfcns"] = o.nfcns;
  state.counters["ngrid"] = o.ngrid;
}

struct Row {
  std::string name;
  int nfilt;
};

// The console report, followed by the summary table from the median of each benchmark (or
// from its single run when there are no repetitions).
class TableReporter : public benchmark::ConsoleReporter {
 public:
  explicit TableReporter(std::vector<Row> rows) : ConsoleReporter(OO_Tabular), rows_(std::move(rows)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (!median && !single) continue;
      Figures& f = figures_[r.run_name.function_name];
      f.cpu_us = r.GetAdjustedCPUTime() * to_microseconds(r.time_unit);
      f.passes = counter(r, "passes");
      f.gee = counter(r, "gee");
      f.nfcns = counter(r, "nfcns");
      f.ngrid = counter(r, "ngrid");
      f.median = median;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nDesign cost (" << (any_median() ? "median" : "single run") << " CPU time of one design):\n\n"
        << std::left << std::setw(38) << "design" << std::right << std::setw(6) << "taps" << std::setw(7) << "nfcns"
        << std::setw(7) << "ngrid" << std::setw(8) << "passes" << std::setw(8) << "gee" << std::setw(10) << "gee/pass"
        << std::setw(11) << "time us" << std::setw(11) << "us/pass" << std::setw(10) << "ns/gee"
        << "\n";
    for (const Row& row : rows_) {
      const auto it = figures_.find(row.name);
      if (it == figures_.end()) continue;
      const Figures& f = it->second;
      out << std::left << std::setw(38) << row.name << std::right << std::setw(6) << row.nfilt << std::setw(7)
          << whole(f.nfcns) << std::setw(7) << whole(f.ngrid) << std::setw(8) << whole(f.passes) << std::setw(8)
          << whole(f.gee) << std::setw(10) << whole(f.gee / f.passes) << std::fixed << std::setprecision(1)
          << std::setw(11) << f.cpu_us << std::setw(11) << f.cpu_us / f.passes << std::setw(10)
          << 1000.0 * f.cpu_us / f.gee << "\n";
      out.unsetf(std::ios::floatfield);
    }
    out << std::flush;
  }

 private:
  struct Figures {
    double cpu_us = 0, passes = 0, gee = 0, nfcns = 0, ngrid = 0;
    bool median = false;
  };

  static double counter(const Run& r, const char* name) {
    const auto it = r.counters.find(name);
    return it == r.counters.end() ? 0.0 : it->second.value;
  }
  static long long whole(double v) { return static_cast<long long>(v + 0.5); }
  static double to_microseconds(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond: return 1e-3;
      case benchmark::kMicrosecond: return 1.0;
      case benchmark::kMillisecond: return 1e3;
      case benchmark::kSecond: return 1e6;
    }
    return 1.0;
  }
  bool any_median() const {
    for (const auto& f : figures_) {
      if (f.second.median) return true;
    }
    return false;
  }

  std::vector<Row> rows_;
  std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  // Keep the terminal (or pipe) for the report; the exchange's progress goes to /dev/null.
  std::fflush(stdout);
  const int console = dup(STDOUT_FILENO);
  if (console < 0 || std::freopen("/dev/null", "w", stdout) == nullptr) {
    std::perror("firbench: cannot redirect standard output");
    return 1;
  }
  FdBuf console_buf(console);
  std::ostream console_out(&console_buf);

  std::vector<Row> rows;
  for (const auto& d : firbench::heavy_designs()) {
    const std::string name = std::string("design/") + d.name;
    benchmark::RegisterBenchmark(name.c_str(), design_benchmark, d.params)->Unit(benchmark::kMicrosecond);
    rows.push_back({name, d.params.nfilt});
  }
  for (int n : firbench::kGrowthLengths) {
    const std::string name = "growth/lowpass_" + std::to_string(n);
    benchmark::RegisterBenchmark(name.c_str(), design_benchmark, firbench::growth_design(n))
        ->Unit(benchmark::kMicrosecond);
    rows.push_back({name, n});
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter(rows);
  reporter.SetOutputStream(&console_out);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
