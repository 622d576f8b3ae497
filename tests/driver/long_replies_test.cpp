// Replies of any length: the reader keeps the first 800 significant digits of a real, whether any
// later digit is non-zero, and the count of the rest, so its value is the correctly rounded
// double of the whole reply (strtod's on the full text, the oracle here) in bounded memory.
// Rounding boundaries of doubles with their full 767 digits, with a non-zero digit far beyond
// the kept ones, long runs of zeros and digits, and exponents of many digits; then tens of MB
// of digits through a pipe into the program, whose peak memory must stay far below them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/reader.h"
#include "tests/driver/console_text.h"
#include "tests/support/run_program.h"

namespace {

// The exact decimal of m 2^e (e < 0) as "0.DIGITS" or "D.DIGITS": m 5^-e written out, with the
// point -e places from the right.
std::string exact_decimal(unsigned long long m, int e) {
  std::vector<int> digits;  // least significant first
  for (unsigned long long v = m; v > 0; v /= 10) digits.push_back(static_cast<int>(v % 10));
  for (int i = 0; i < -e; ++i) {
    int carry = 0;
    for (int& d : digits) {
      const int t = d * 5 + carry;
      d = t % 10;
      carry = t / 10;
    }
    while (carry > 0) {
      digits.push_back(carry % 10);
      carry /= 10;
    }
  }
  const size_t point = static_cast<size_t>(-e);
  while (digits.size() <= point) digits.push_back(0);
  std::string s;
  for (size_t i = digits.size(); i-- > 0;) {
    s += static_cast<char>('0' + digits[i]);
    if (i == point) s += '.';
  }
  return s;
}

// What the reader must give for a reply: strtod of the whole text, beyond the range the
// largest finite double of the sign.
double oracle(const std::string& text) {
  double v = std::strtod(text.c_str(), nullptr);
  if (std::isinf(v)) v = v > 0 ? DBL_MAX : -DBL_MAX;
  return v;
}

double read_with_reader(const std::string& text, std::string& rest) {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  fir::Reader in(f, nullptr);
  double v = -12345.0;
  EXPECT_EQ(in.read_real(v), fir::Reader::kNumber);
  int next = 0;
  rest.clear();
  if (in.read_int(next) == fir::Reader::kNumber) rest = std::to_string(next);
  std::fclose(f);
  return v;
}

std::string describe(const std::string& text) {
  if (text.size() <= 80) return text;
  return text.substr(0, 40) + "...(" + std::to_string(text.size()) + " bytes)..." + text.substr(text.size() - 30);
}

void expect_as_strtod(const std::string& text) {
  SCOPED_TRACE(describe(text));
  std::string rest;
  const double got = read_with_reader(text + " 7", rest);
  const double want = oracle(text);
  EXPECT_EQ(got, want) << "got " << got << ", want " << want;
  EXPECT_EQ(std::signbit(got), std::signbit(want));
  EXPECT_EQ(rest, "7");  // the whole reply was taken, and nothing after it
}

TEST(LongReplies, OrdinaryRepliesAsStrtod) {
  for (const char* t : {"0",
                        "-0",
                        "+0.0",
                        "0.1",
                        ".5",
                        "5.",
                        "-0.000",
                        "1e-300",
                        "123456789012345678901234567890",
                        "2.2250738585072011e-308",
                        "2.2250738585072014e-308",
                        "4.9406564584124654e-324",
                        "2.4703282292062327e-324",
                        "2.4703282292062328e-324",
                        "1e-400",
                        "-1e-400",
                        "1.7976931348623157e308",
                        "1.7976931348623158e308",
                        "1.7976931348623159e308",
                        "1e309",
                        "-1e309",
                        "0.30000000000000004",
                        "9007199254740993",
                        "9007199254740995",
                        "0e999999",
                        "1E+5",
                        "1e-0",
                        "0.0000000000000000000000000000001e31"}) {
    expect_as_strtod(t);
  }
}

// The boundaries between neighbouring doubles, written out in full (up to 767 significant
// digits): exactly (ties to even), a hair above with a 1 far beyond the kept digits, and a hair
// below.
TEST(LongReplies, RoundingBoundariesInFull) {
  struct Boundary {
    const char* name;
    unsigned long long m;  // the boundary is m 2^e, m odd
    int e;
  };
  const std::vector<Boundary> boundaries = {
      {"1 + 2^-53", (1ULL << 53) + 1, -53},
      {"above DBL_MIN", (1ULL << 53) + 1, -1075},
      {"between the largest subnormal and DBL_MIN", (1ULL << 53) - 1, -1075},
      {"half the least subnormal", 1, -1075},
      {"three halves of it", 3, -1075},
      {"0.1 and the double above it", 0x33333333333335ULL, -57},
  };
  for (const Boundary& b : boundaries) {
    SCOPED_TRACE(b.name);
    const std::string exact = exact_decimal(b.m, b.e);
    size_t significant = 0;
    for (const char c : exact) significant += c >= '0' && c <= '9' ? 1 : 0;
    EXPECT_LE(significant, 1200u);
    expect_as_strtod(exact);
    expect_as_strtod("-" + exact);
    for (const size_t zeros : {100u, 1000u, 100000u}) {
      expect_as_strtod(exact + std::string(zeros, '0') + "1");
      expect_as_strtod(exact + std::string(zeros, '0'));
    }
    // A hair below: the last digit (non-zero, the boundary is odd times a power of 2) less one,
    // then nines.
    std::string below = exact;
    below.back() = static_cast<char>(below.back() - 1);
    expect_as_strtod(below + std::string(2000, '9'));
    expect_as_strtod(below + std::string(800, '9') + "e0");
  }
}

TEST(LongReplies, LongRunsOfDigitsAndExponents) {
  const std::vector<std::string> texts = {
      "0." + std::string(5000, '0') + "1",
      "0." + std::string(5000, '0') + "1e5001",
      "0." + std::string(5000, '0') + "1e5000",
      std::string(5000, '0') + "1.5",
      "1" + std::string(2000, '0'),
      "1" + std::string(300, '0') + "." + std::string(3000, '0'),
      std::string(1000, '3') + "e-1000",
      std::string(1000, '9') + "." + std::string(1000, '9') + "e-1200",
      "1e" + std::string(10000, '0') + "5",
      "1e-" + std::string(10000, '0') + "300",
      "1e" + std::string(60, '9'),
      "1e-" + std::string(60, '9'),
      "0e" + std::string(60, '9'),
      "-" + std::string(400, '0') + "." + std::string(400, '0') + "e" + std::string(400, '9'),
      "0." + std::string(799, '0') + "5" + std::string(900, '0') + "1e800",
  };
  for (const std::string& t : texts) expect_as_strtod(t);
}

// Ten million digits, in process: the value still as strtod's on the whole text.
TEST(LongReplies, HugeReplies) {
  const size_t n = 10000000;
  expect_as_strtod("0." + std::string(n, '0') + "1e10000001");
  expect_as_strtod(std::string(n, '7') + "e-10000000");
  expect_as_strtod("2." + std::string(n, '5'));
}

// 64 MiB of digits typed as the first band edge, through a pipe: the run is that of the
// canonical lowpass (the edge is 0), and no process of it held anywhere near the digits in
// memory. A reader that collects the digits needs at least 64 MiB more than the run of the
// same design typed as usual (the baseline, which under the sanitizers is itself tens of MB).
long long peak_of_children() {
  struct rusage usage {};
  EXPECT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  return static_cast<long long>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

TEST(LongReplies, TensOfMegabytesThroughAPipeInBoundedMemory) {
  const std::string canonical = "5\n25 1 2 16\n0\n0.1\n0.2\n0.5\n1 1\n0 1\n";
  const firtest::RunResult ref = firtest::run_program(canonical);
  ASSERT_EQ(ref.status, 0);
  const long long baseline = peak_of_children();
  const long long digits = 64LL << 20;
  const std::string script = "{ printf '5\\n25 1 2 16\\n0.'; head -c " + std::to_string(digits) +
                             " /dev/zero | tr '\\000' 0; printf '\\n0.1\\n0.2\\n0.5\\n1 1\\n0 1\\n'; } | exec " +
                             FIRDESIGN_PATH;
  const firtest::RunResult r = firtest::run_program("", {}, 600.0, "/bin/sh", {"-c", script});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, ref.out);
  EXPECT_EQ(r.file("impulse.rmz"), ref.file("impulse.rmz"));
  const long long peak = peak_of_children();
  EXPECT_LT(peak, baseline + digits / 4) << "largest resident set of a process of the run: " << peak
                                         << " bytes, of the ordinary run " << baseline << " bytes";
}

}  // namespace
