// firbench_elementary: the engine's elementary functions (engine/elementary.h) against the C
// library's, each over the same 4096 arguments per iteration. sin_pi and cos_pi (the hot paths,
// one call per grid point) against std::sin(pi x) and std::cos(pi x); the double-double ones
// against their std:: namesakes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/constants.h"
#include "engine/elementary.h"

namespace {

// Pseudo-random in [lo, hi], or in increasing order as a grid's abscissas (whose branches are
// predictable).
std::vector<double> arguments(double lo, double hi, bool sorted) {
  // Seed 1 is fixed, so the engine and std:: benchmarks of one range are timed on the same 4096
  // arguments, and every run draws them again identically.
  std::mt19937_64 gen(1);
  std::uniform_real_distribution<double> d(lo, hi);
  std::vector<double> xs(4096);
  for (double& x : xs) x = d(gen);
  // Sorted arguments rise steadily like a grid's abscissas, so branches inside the function repeat
  // in long runs instead of changing from call to call.
  if (sorted) std::sort(xs.begin(), xs.end());
  return xs;
}

// The arguments are drawn once, before the timed loop. Each iteration sums f over all 4096 of them
// and hands the sum to DoNotOptimize, so the calls cannot be removed as unused.
template <typename F>
void run(benchmark::State& state, double lo, double hi, F f, bool sorted = false) {
  const std::vector<double> xs = arguments(lo, hi, sorted);
  for (auto _ : state) {
    double sum = 0;
    for (const double x : xs) sum += f(x);
    benchmark::DoNotOptimize(sum);
  }
  // Items are iterations times 4096, so items per second counts calls of f: 1000 iterations report
  // 4,096,000 items.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(xs.size()));
}

// Grid abscissas in turns: [0, 1] as the engine's frequencies (times 2) span.
void SinPi(benchmark::State& s) {
  run(s, 0, 1, [](double x) { return fir::math::sin_pi(x); });
}
void StdSinPiX(benchmark::State& s) {
  // The reference scales x by kPi before the call, so its time includes that multiplication.
  run(s, 0, 1, [](double x) { return std::sin(fir::kPi * x); });
}
void SinPiGrid(benchmark::State& s) {
  run(
      s, 0, 1, [](double x) { return fir::math::sin_pi(x); }, true);
}
void StdSinPiXGrid(benchmark::State& s) {
  run(
      s, 0, 1, [](double x) { return std::sin(fir::kPi * x); }, true);
}
void SinCosPiGrid(benchmark::State& s) {
  run(
      s, 0, 1,
      [](double x) {
        // Adding both outputs keeps the sine and the cosine in use, so neither half of sin_cos_pi
        // can be dropped.
        double sv, cv;
        fir::math::sin_cos_pi(x, sv, cv);
        return sv + cv;
      },
      true);
}
void StdSinCosPiXGrid(benchmark::State& s) {
  run(
      s, 0, 1, [](double x) { return std::sin(fir::kPi * x) + std::cos(fir::kPi * x); }, true);
}
void CosPi(benchmark::State& s) {
  run(s, 0, 1, [](double x) { return fir::math::cos_pi(x); });
}
void StdCosPiX(benchmark::State& s) {
  run(s, 0, 1, [](double x) { return std::cos(fir::kPi * x); });
}
void SinCosPi(benchmark::State& s) {
  run(s, 0, 1, [](double x) {
    double sv, cv;
    fir::math::sin_cos_pi(x, sv, cv);
    return sv + cv;
  });
}
void StdSinCosPiX(benchmark::State& s) {
  run(s, 0, 1, [](double x) { return std::sin(fir::kPi * x) + std::cos(fir::kPi * x); });
}
void Sin(benchmark::State& s) {
  // [-10, 10] spans more than three periods of 2 pi, so any argument reduction the functions do is
  // timed as well.
  run(s, -10, 10, [](double x) { return fir::math::sin(x); });
}
void StdSin(benchmark::State& s) {
  run(s, -10, 10, [](double x) { return std::sin(x); });
}
void Tan(benchmark::State& s) {
  run(s, -10, 10, [](double x) { return fir::math::tan(x); });
}
void StdTan(benchmark::State& s) {
  run(s, -10, 10, [](double x) { return std::tan(x); });
}
void Acos(benchmark::State& s) {
  run(s, -1, 1, [](double x) { return fir::math::acos(x); });
}
void StdAcos(benchmark::State& s) {
  run(s, -1, 1, [](double x) { return std::acos(x); });
}
void Exp(benchmark::State& s) {
  // The results run from about e^-50 to e^50, all of them normal doubles.
  run(s, -50, 50, [](double x) { return fir::math::exp(x); });
}
void StdExp(benchmark::State& s) {
  run(s, -50, 50, [](double x) { return std::exp(x); });
}
void Log(benchmark::State& s) {
  // Drawn uniformly over [1e-3, 1e3], only about 0.1% of the arguments fall below 1.
  run(s, 1e-3, 1e3, [](double x) { return fir::math::log(x); });
}
void StdLog(benchmark::State& s) {
  run(s, 1e-3, 1e3, [](double x) { return std::log(x); });
}
void Log10(benchmark::State& s) {
  run(s, 1e-3, 1e3, [](double x) { return fir::math::log10(x); });
}
void StdLog10(benchmark::State& s) {
  run(s, 1e-3, 1e3, [](double x) { return std::log10(x); });
}
void Pow(benchmark::State& s) {
  // The exponent 2.5 - x moves with the base, from 2.4 at x = 0.1 to -7.5 at x = 10.
  run(s, 0.1, 10, [](double x) { return fir::math::pow(x, 2.5 - x); });
}
void StdPow(benchmark::State& s) {
  run(s, 0.1, 10, [](double x) { return std::pow(x, 2.5 - x); });
}

}  // namespace

// Each engine function is registered just before its std:: counterpart, so the report lists them
// in pairs.
BENCHMARK(SinPi);
BENCHMARK(StdSinPiX);
BENCHMARK(SinPiGrid);
BENCHMARK(StdSinPiXGrid);
BENCHMARK(CosPi);
BENCHMARK(StdCosPiX);
BENCHMARK(SinCosPi);
BENCHMARK(StdSinCosPiX);
BENCHMARK(SinCosPiGrid);
BENCHMARK(StdSinCosPiXGrid);
BENCHMARK(Sin);
BENCHMARK(StdSin);
BENCHMARK(Tan);
BENCHMARK(StdTan);
BENCHMARK(Acos);
BENCHMARK(StdAcos);
BENCHMARK(Exp);
BENCHMARK(StdExp);
BENCHMARK(Log);
BENCHMARK(StdLog);
BENCHMARK(Log10);
BENCHMARK(StdLog10);
BENCHMARK(Pow);
BENCHMARK(StdPow);

// Supplies main, which reads the library's flags and runs each registered benchmark.
BENCHMARK_MAIN();
