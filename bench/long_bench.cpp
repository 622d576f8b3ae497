// firbench_long: long designs with the refined exchange (firopt's default numerics). For each
// design: the wall time of one design (median of the repetitions), its passes and weighted-error
// evaluations (the levels of its start included), on one thread and on two; then the growth
// exponent of time against length over the lowpass rows, fitted by least squares on
// log time = a + b log taps. The transitions narrow as the length grows, as real requirements do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/refined.h"

namespace {

// One timed design. name forms the benchmark names, req goes to the engine, and lowpass selects
// the rows of the growth fit.
struct LongDesign {
  std::string name;
  fir::Requirements req;
  bool lowpass;  // a row of the growth fit
};

// Only taps, type and bands are set; every other requirement keeps its default.
fir::Requirements make(int taps, fir::FilterType type, std::vector<fir::Band> bands) {
  fir::Requirements s;
  s.taps = taps;
  s.type = type;
  s.bands = std::move(bands);
  return s;
}

std::vector<LongDesign> designs() {
  std::vector<LongDesign> d;
  const int taps[] = {255, 511, 1023, 2047, 4095};
  // Taps times transition width grows slowly, 5.1, 5.6, 6.4, 7.4 and 8.2, so longer filters get
  // narrower transitions. Both arrays are read at indices 0 to 4.
  const double transition[] = {0.02, 0.011, 0.0063, 0.0036, 0.002};
  for (int i = 0; i < 5; ++i) {
    d.push_back(
        {"lowpass_" + std::to_string(taps[i]),
         make(taps[i], fir::FilterType::kBandpass, {{0.0, 0.2, 1.0, 1.0}, {0.2 + transition[i], 0.5, 0.0, 10.0}}),
         true});
  }
  d.push_back(
      {"bandpass_1023",
       make(1023, fir::FilterType::kBandpass, {{0.0, 0.2, 0.0, 10.0}, {0.205, 0.3, 1.0, 1.0}, {0.305, 0.5, 0.0, 10.0}}),
       false});
  d.push_back({"hilbert_1023", make(1023, fir::FilterType::kHilbert, {{0.004, 0.496, 1.0, 1.0}}), false});
  d.push_back({"differentiator_1024", make(1024, fir::FilterType::kDifferentiator, {{0.0, 0.5, 1.0, 1.0}}), false});
  return d;
}

void long_benchmark(benchmark::State& state, const fir::Requirements& req, int threads) {
  // Built before the timed loop, so its setup is not timed. ws and r outlive the loop, so the last
  // design's result and evaluation count can be read after it.
  fir::RefinedWorkspace ws;
  fir::RefinedOptions options;
  options.threads = threads;
  fir::Result r;
  for (auto _ : state) {
    r = fir::design_refined(req, ws, nullptr, options);
    benchmark::DoNotOptimize(r);
  }
  // A refused or unconverged design is marked as an error. The reporter skips error runs, so such
  // a design gets no row.
  if (!r.designed() || r.stop != fir::Stop::kConverged) {
    state.SkipWithError("did not converge");
    return;
  }
  // With Iterations(1), these are the figures of this repetition's single design.
  state.counters["taps"] = req.taps;
  state.counters["passes"] = r.passes;
  state.counters["evaluations"] = static_cast<double>(ws.evaluations);
}

// The console report, then the table and the growth exponent.
class LongReporter : public benchmark::ConsoleReporter {
 public:
  explicit LongReporter(std::vector<LongDesign> rows) : rows_(std::move(rows)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // Only the median aggregate, or a lone run when there are no repetitions, feeds the table.
      // As registered, with three repetitions and aggregates only, that is the median.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (!median && !single) continue;
      // Keyed by the registered name, which Finalize rebuilds with /threads:1 and /threads:2 to
      // pair the two runs.
      Figures& f = figures_[r.run_name.function_name];
      // Every benchmark here is registered in milliseconds, so the factor is 1.0; any other unit
      // is scaled by 1e-3.
      f.ms = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1.0 : 1e-3);
      f.passes = value(r, "passes");
      f.evaluations = value(r, "evaluations");
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nLong designs (refined exchange; median wall time of one design):\n\n"
        << std::left << std::setw(22) << "design" << std::right << std::setw(6) << "taps" << std::setw(8) << "passes"
        << std::setw(13) << "evaluations" << std::setw(12) << "1 thread ms" << std::setw(13) << "2 threads ms"
        << "\n";
    std::vector<double> lx, ly1, ly2;
    for (const LongDesign& d : rows_) {
      // A design that lacks either thread count, because it was filtered out or failed, gets
      // neither a row nor a point in the fit.
      const auto one = figures_.find("long/" + d.name + "/threads:1");
      const auto two = figures_.find("long/" + d.name + "/threads:2");
      if (one == figures_.end() || two == figures_.end()) continue;
      out << std::left << std::setw(22) << d.name << std::right << std::setw(6) << d.req.taps << std::setw(8)
          << static_cast<long long>(one->second.passes) << std::setw(13)
          << static_cast<long long>(one->second.evaluations) << std::fixed << std::setprecision(1) << std::setw(12)
          << one->second.ms << std::setw(13) << two->second.ms << "\n";
      out.unsetf(std::ios::floatfield);
      if (d.lowpass) {
        // The points are (log taps, log ms), so the fitted slope is the exponent b. If going from
        // 255 to 511 taps took 8 times as long, b = ln 8 / ln(511/255), about 2.08 / 0.695 = 3.0.
        lx.push_back(std::log(d.req.taps));
        ly1.push_back(std::log(one->second.ms));
        ly2.push_back(std::log(two->second.ms));
      }
    }
    // With a single point, sxx would be zero.
    if (lx.size() >= 2) {
      out << "\nGrowth of time with length over the lowpass rows: exponent " << std::setprecision(3) << slope(lx, ly1)
          << " on one thread, " << slope(lx, ly2) << " on two\n";
    }
    out << std::flush;
  }

 private:
  struct Figures {
    double ms = 0, passes = 0, evaluations = 0;
  };
  static double value(const Run& r, const char* name) {
    const auto it = r.counters.find(name);
    return it == r.counters.end() ? 0.0 : it->second.value;
  }
  // The least-squares slope sxy / sxx, with both sums taken about the means of x and y.
  static double slope(const std::vector<double>& x, const std::vector<double>& y) {
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      mx += x[i];
      my += y[i];
    }
    mx /= static_cast<double>(x.size());
    my /= static_cast<double>(x.size());
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      sxy += (x[i] - mx) * (y[i] - my);
      sxx += (x[i] - mx) * (x[i] - mx);
    }
    return sxy / sxx;
  }

  std::vector<LongDesign> rows_;
  std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<LongDesign> all = designs();
  for (const LongDesign& d : all) {
    for (const int threads : {1, 2}) {
      const std::string name = "long/" + d.name + "/threads:" + std::to_string(threads);
      // UseRealTime makes the reported time wall time, which ReportRuns reads with
      // GetAdjustedRealTime. Each repetition designs exactly once.
      benchmark::RegisterBenchmark(name.c_str(), long_benchmark, d.req, threads)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(1)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The reporter takes the design list for the table's row order and for its growth rows.
  LongReporter reporter(all);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
