// The doubles of the engine's elementary functions on a fixed list of arguments, one line each:
// the function, the argument's bits and the result's bits in hexadecimal (bits rather than %a,
// whose spelling differs between C libraries). The arguments come from integer arithmetic and
// exact scalings, so the list is the same on every platform; the test
// engine_elementary_same_doubles runs this program natively and compiled to WebAssembly and
// compares the two lists byte for byte.
//
//   elementary_dump               print the list
//   elementary_dump --compare F   compare it with F's lines; the first differences, exit 1
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/elementary.h"

namespace {

namespace fm = fir::math;

std::uint64_t bits(double x) {
  std::uint64_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// splitmix64: a fixed stream of 64-bit integers.
struct Stream {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // In [lo, hi): lo + (hi - lo) m / 2^53, m a 53-bit integer (exact for the ranges below up to
  // the last rounding of the sum, which IEEE fixes).
  double uniform(double lo, double hi) {
    const double u = std::ldexp(static_cast<double>(next() >> 11), -53);
    return lo + (hi - lo) * u;
  }
  // Magnitude 2^e, e uniform in [lo, hi), with a random significand and sign.
  double log_uniform(int lo, int hi, bool signed_values) {
    const std::uint64_t r = next();
    const int e = lo + static_cast<int>(r % static_cast<std::uint64_t>(hi - lo));
    double x = std::ldexp(1.0 + std::ldexp(static_cast<double>(next() >> 12), -52), e);
    if (signed_values && (r >> 63)) x = -x;
    return x;
  }
};

struct Unary {
  const char* name;
  double (*f)(double);
  std::vector<double> xs;
};

std::vector<std::string> lines() {
  Stream s{20261213};
  // n arguments from `first`, then n from `second` (in this order: the order of a function's
  // arguments' evaluation is the compiler's choice).
  auto two = [](int n, auto first, auto second) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(first());
    for (int i = 0; i < n; ++i) v.push_back(second());
    return v;
  };
  const int n = 4000;
  const std::vector<double> turns = two(
      n, [&] { return s.uniform(-4, 4); }, [&] { return s.log_uniform(-60, 40, true); });
  const std::vector<double> radians = two(
      n, [&] { return s.uniform(-10, 10); }, [&] { return s.log_uniform(-40, 64, true); });
  const std::vector<Unary> unary = {
      {"sin_pi", fm::sin_pi, turns},
      {"cos_pi", fm::cos_pi, turns},
      {"sin", fm::sin, radians},
      {"cos", fm::cos, radians},
      {"tan", fm::tan, radians},
      {"acos", fm::acos,
       two(
           n, [&] { return s.uniform(-1, 1); }, [&] { return 1 - s.log_uniform(-53, -1, false); })},
      {"exp", fm::exp,
       two(
           n, [&] { return s.uniform(-746, 710); }, [&] { return s.log_uniform(-60, 0, true); })},
      {"expm1", fm::expm1,
       two(
           n, [&] { return s.uniform(-40, 710); }, [&] { return s.log_uniform(-60, 0, true); })},
      {"log", fm::log,
       two(
           n, [&] { return s.log_uniform(-1074, 1024, false); }, [&] { return 1 + s.uniform(-1e-3, 1e-3); })},
      {"log1p", fm::log1p,
       two(
           n, [&] { return s.log_uniform(-60, 0, true); }, [&] { return s.log_uniform(0, 1000, false); })},
      {"log10", fm::log10,
       two(
           n, [&] { return s.log_uniform(-1074, 1024, false); }, [&] { return s.uniform(0.5, 2); })},
  };
  std::vector<std::string> out;
  char line[128];
  for (const Unary& u : unary) {
    for (const double x : u.xs) {
      std::snprintf(line, sizeof line, "%s %016" PRIx64 " %016" PRIx64, u.name, bits(x), bits(u.f(x)));
      out.emplace_back(line);
    }
  }
  for (const double x : turns) {
    double sv = 0, cv = 0;
    fm::sin_cos_pi(x, sv, cv);
    std::snprintf(line, sizeof line, "sin_cos_pi %016" PRIx64 " %016" PRIx64 " %016" PRIx64, bits(x), bits(sv),
                  bits(cv));
    out.emplace_back(line);
  }
  for (int i = 0; i < 2 * n; ++i) {
    const double x = i % 2 ? s.log_uniform(-30, 30, false) : -std::trunc(s.uniform(0, 100));
    const double y = i % 2 ? s.uniform(-30, 30) : std::trunc(s.uniform(-150, 150));
    std::snprintf(line, sizeof line, "pow %016" PRIx64 " %016" PRIx64 " %016" PRIx64, bits(x), bits(y),
                  bits(fm::pow(x, y)));
    out.emplace_back(line);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> mine = lines();
  if (argc == 1) {
    for (const std::string& l : mine) std::printf("%s\n", l.c_str());
    return 0;
  }
  if (argc != 3 || std::string(argv[1]) != "--compare") {
    std::cerr << "usage: elementary_dump [--compare FILE]\n";
    return 2;
  }
  std::ifstream in(argv[2]);
  if (!in) {
    std::cerr << "cannot read " << argv[2] << "\n";
    return 2;
  }
  std::vector<std::string> theirs;
  for (std::string l; std::getline(in, l);) theirs.push_back(l);
  int differences = 0;
  for (std::size_t i = 0; i < mine.size() || i < theirs.size(); ++i) {
    const std::string a = i < mine.size() ? mine[i] : "(none)";
    const std::string b = i < theirs.size() ? theirs[i] : "(none)";
    if (a != b && ++differences <= 10)
      std::cout << "line " << i + 1 << ": here   " << a << "\n          " << argv[2] << "   " << b << "\n";
  }
  std::cout << mine.size() << " lines here, " << theirs.size() << " in " << argv[2] << ", " << differences
            << " different\n";
  return differences == 0 && mine.size() == theirs.size() ? 0 : 1;
}
