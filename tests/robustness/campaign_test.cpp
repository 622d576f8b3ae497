// Seeded random-input campaign: the built program on thousands of generated standard inputs,
// each run held to the rules of check_run (ends in time, status 0/1/255, silent stderr, the old
// file untouched on a fatal stop, a finite mirror-symmetric design on success).
//
//   FIRDESIGN_CAMPAIGN_SEED   seed of the whole campaign (default fixed)
//   FIRDESIGN_CAMPAIGN_RUNS   number of keyboard dialogues (menu runs are a tenth of it)
//   FIRDESIGN_CAMPAIGN_CASE   run only this case number (replay of a reported failure)
//
// Case i of a campaign depends only on the seed and i, so a failure is replayed by its pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/robustness/run_checks.h"

namespace {

using firtest::check_run;
using firtest::escape;
using firtest::run_guarded;

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  return std::strtoull(v, nullptr, 0);
}

constexpr std::uint64_t kDefaultSeed = 20240611;
constexpr std::uint64_t kDefaultRuns = 2700;

// splitmix64: decorrelates the per-case seeds of neighbouring case numbers.
std::uint64_t mix(std::uint64_t z) {
  z += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

class Gen {
 public:
  explicit Gen(std::uint64_t seed) : rng_(seed) {}

  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  double uniform(double lo, double hi) {
    return lo + (hi - lo) * std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
  }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
  }

  // White space between replies: mostly one blank, sometimes tabs, line ends, CR LF, VT, FF.
  std::string sep() {
    static const std::vector<std::string> seps = {" ",    " ",      " ",  "\n", "\n",  "\t",
                                                  "\r\n", "  \n\n", "\v", "\f", " \t "};
    return pick(seps);
  }

  // A word that is not a number anywhere in the dialogue.
  std::string garbage() {
    static const std::vector<std::string> words = {"abc",
                                                   "nan",
                                                   "NaN",
                                                   "inf",
                                                   "-inf",
                                                   "infinity",
                                                   "0x10",
                                                   "-",
                                                   "+",
                                                   ".",
                                                   "e5",
                                                   "+-1",
                                                   "--2",
                                                   "E",
                                                   "x1",
                                                   "#",
                                                   "..5",
                                                   "+.",
                                                   "one",
                                                   "\xff\xfe",
                                                   "\xc3\xa9t\xc3\xa9",
                                                   std::string("a\0b", 3),
                                                   "9999999999999999999999999999999999999999"};
    if (chance(80)) return pick(words);
    std::string w;
    const int n = 1 + below(40);
    for (int i = 0; i < n; ++i) {
      char c = static_cast<char>(1 + below(255));
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = 'q';
      w += c;
    }
    // A word that starts like a number is read as one (its tail stays for the next read);
    // both are fine, but keep most words truly non-numeric.
    if (w[0] >= '0' && w[0] <= '9') w[0] = 'z';
    return w;
  }

  std::string integer(int lo, int hi) { return std::to_string(lo + below(hi - lo + 1)); }

  std::string extreme_int() {
    static const std::vector<std::string> v = {"0",
                                               "-1",
                                               "-3",
                                               "1",
                                               "2",
                                               "3",
                                               "128",
                                               "129",
                                               "200",
                                               "-32768",
                                               "32767",
                                               "32768",
                                               "65537",
                                               "2147483647",
                                               "2147483648",
                                               "-2147483648",
                                               "-2147483649",
                                               "99999999999",
                                               "-99999999999",
                                               "+7",
                                               "00000000000000000000012",
                                               "123456789012345678901234567890"};
    return pick(v);
  }

  std::string extreme_real() {
    static const std::vector<std::string> v = {"0",
                                               "-0",
                                               "0.0",
                                               "-0.5",
                                               "0.5",
                                               "0.49999999999",
                                               "0.5000001",
                                               "1",
                                               "-1",
                                               "1e300",
                                               "-1e300",
                                               "1e-300",
                                               "-1e-300",
                                               "1e400",
                                               "-1e400",
                                               "1e-400",
                                               "99999999999",
                                               "5e-324",
                                               "1.7976931348623157e308",
                                               ".5",
                                               "5.",
                                               "+.25e-1",
                                               "1.5e",
                                               "2e+",
                                               "0.1e-",
                                               "3.e2",
                                               "0.000001",
                                               "1e-9",
                                               "12345.6789"};
    return pick(v);
  }

  std::string real(double lo, double hi) {
    std::ostringstream s;
    s.precision(chance(50) ? 3 : 17);
    s << uniform(lo, hi);
    return s.str();
  }

  std::uint64_t raw() { return rng_(); }

 private:
  std::mt19937_64 rng_;
};

// Menu replies: refused numbers and words, then a choice, or nothing valid at all.
std::string menu_input(Gen& g) {
  std::string in;
  const int refused = g.below(5);
  for (int i = 0; i < refused; ++i) {
    in += g.chance(50)
              ? g.garbage()
              : g.pick(std::vector<std::string>{"0", "6", "-1", "7", "99999999999", "-2147483649", "e3", "+", "-5"});
    in += g.sep();
  }
  if (g.chance(85)) {
    in += g.integer(1, 4);
    // A choice glued to a tail: "3abc" reads 3, and the tail is never read.
    if (g.chance(20)) in += g.chance(50) ? g.garbage() : ".7";
    if (g.chance(70)) in += "\n";
    if (g.chance(15)) in += "trailing words 5 5 5\n";
  }
  return in;
}

// One reply of the dialogue, now and then preceded by words that are not numbers.
void reply(Gen& g, std::string& in, const std::string& value) {
  while (g.chance(6)) in += g.garbage() + g.sep();
  in += value;
  in += g.sep();
}

// Band edges: sane ascending edges in [0, 0.5], or shuffled, reversed, overlapping, out of
// range and extreme ones.
std::vector<std::string> edges(Gen& g, int count) {
  std::vector<std::string> e;
  const int kind = g.below(10);
  if (kind < 5 && count > 0) {
    std::vector<double> v;
    for (int i = 0; i < count; ++i) v.push_back(g.uniform(0.0, 0.5));
    std::sort(v.begin(), v.end());
    if (g.chance(50)) v.front() = 0.0;
    if (g.chance(50)) v.back() = 0.5;
    for (double x : v) {
      std::ostringstream s;
      s.precision(g.chance(50) ? 3 : 17);
      s << x;
      e.push_back(s.str());
    }
    if (kind == 4) std::reverse(e.begin(), e.end());
  } else {
    for (int i = 0; i < count; ++i) {
      const int k = g.below(10);
      if (k < 4) {
        e.push_back(g.real(0.0, 0.5));
      } else if (k < 7) {
        e.push_back(g.real(-1.0, 2.0));
      } else {
        e.push_back(g.extreme_real());
      }
    }
  }
  return e;
}

// A whole keyboard dialogue; the four integers are mostly legal, sometimes extreme.
std::string dialogue_input(Gen& g) {
  std::string in;
  if (g.chance(10)) in += g.garbage() + g.sep();
  in += "5";
  in += g.sep();
  const bool sane = g.chance(55);

  const std::string nfilt = g.chance(88) ? g.integer(3, 128) : g.extreme_int();
  std::string jtype;
  const int t = g.below(100);
  if (t < 85) {
    jtype = g.integer(1, 3);
  } else if (t < 90) {
    jtype = "0";
  } else {
    jtype = g.pick(std::vector<std::string>{"4", "7", "-1", "99999999999", "-2147483648", "12"});
  }
  int nbands = 1 + g.below(sane ? 6 : 12);
  std::string nbands_word = std::to_string(nbands);
  if (!sane && g.chance(8)) {
    nbands_word = g.pick(std::vector<std::string>{"0", "-3", "-2147483648", "99999999999"});
    nbands = 0;
  }
  std::string lgrid;
  const int gk = g.below(100);
  if (sane) {
    // Dense enough for the grid to hold the design: about 1000 points over the whole range.
    const int n = std::atoi(nfilt.c_str());
    const int cap = n >= 3 && n <= 128 ? std::max(1, std::min(32, 1000 / (n / 2 + 1))) : 16;
    lgrid = g.integer(1, cap);
  } else if (gk < 70) {
    lgrid = g.integer(1, 32);
  } else if (gk < 85) {
    lgrid = g.integer(33, 5000);
  } else {
    lgrid = g.pick(std::vector<std::string>{"0", "-5", "16", "99999999999", "2147483647", "1000", "9999"});
  }
  reply(g, in, nfilt);
  reply(g, in, jtype);
  reply(g, in, nbands_word);
  reply(g, in, lgrid);

  for (const std::string& e : edges(g, 2 * nbands)) reply(g, in, e);
  for (int b = 0; b < nbands; ++b) {
    std::string gain;
    std::string weight;
    if (sane || g.chance(50)) {
      gain = g.chance(50) ? g.pick(std::vector<std::string>{"0", "1"}) : g.real(-2.0, 2.0);
      weight = g.chance(60) ? "1" : g.real(0.01, 100.0);
    } else {
      gain = g.chance(50) ? g.extreme_real() : g.real(-10.0, 10.0);
      weight = g.pick(
          std::vector<std::string>{"0", "-1", "-0.5", "1e300", "1e-300", "-1e300", "0.000001", "99999999999", "1"});
    }
    reply(g, in, gain);
    reply(g, in, weight);
  }
  if (g.chance(10)) in += g.garbage() + " 1 2 3\n";

  // Input that ends part-way: a cut at any byte.
  if (g.chance(15) && !in.empty()) in.resize(static_cast<std::size_t>(g.below(static_cast<int>(in.size()))));
  return in;
}

struct Campaign {
  std::uint64_t seed;
  std::uint64_t runs;
  long long only;  // -1: every case
};

Campaign campaign(std::uint64_t default_runs) {
  Campaign c;
  c.seed = env_number("FIRDESIGN_CAMPAIGN_SEED", kDefaultSeed);
  c.runs = default_runs;
  const char* only = std::getenv("FIRDESIGN_CAMPAIGN_CASE");
  c.only = only != nullptr && *only != '\0' ? std::atoll(only) : -1;
  return c;
}

// Runs the cases of one generator; stops after a few failures, each reported with its replay.
void run_campaign(const char* name, std::uint64_t stream, std::uint64_t runs, std::string (*generate)(Gen&)) {
  const Campaign c = campaign(runs);
  int failures = 0;
  std::uint64_t done = 0;
  std::uint64_t designed = 0;
  std::uint64_t stopped = 0;
  for (std::uint64_t i = 0; i < c.runs && failures < 5; ++i) {
    if (c.only >= 0 && i != static_cast<std::uint64_t>(c.only)) continue;
    Gen g(mix(c.seed ^ mix(stream) ^ mix(i + 1)));
    const std::string input = generate(g);
    const firtest::RunResult r = run_guarded(input);
    ++done;
    if (r.status == 0) ++designed;
    if (r.status == 1) ++stopped;
    const std::string why = check_run(r);
    if (!why.empty()) {
      ++failures;
      ADD_FAILURE() << name << " case " << i << " failed: " << why << "\n"
                    << "replay: FIRDESIGN_CAMPAIGN_SEED=" << c.seed << " FIRDESIGN_CAMPAIGN_CASE=" << i
                    << " robustness_campaign_test --gtest_filter=RandomInputCampaign."
                    << ::testing::UnitTest::GetInstance()->current_test_info()->name() << "\n"
                    << "input:  printf '" << escape(input) << "' | firdesign";
    }
  }
  // A generator that never reaches a finished design, or never a refusal, tests half the rules.
  if (c.only < 0 && failures == 0 && done >= 100) {
    EXPECT_GE(designed * 10, done) << name << ": " << designed << " of " << done << " runs designed";
    EXPECT_GE(stopped * 10, done) << name << ": " << stopped << " of " << done << " runs stopped";
  }
}

// Extremes that a random stream may reach only rarely, held to the same rules in every build.
TEST(RandomInputCampaign, HandPickedExtremes) {
  const char* const inputs[] = {
      "5\n3 1 1 16\n0 0.5\n1 1\n",                // shortest bandpass
      "5\n3 3 1 16\n0 0.5\n1 1\n",                // shortest odd antisymmetric: one term
      "5\n4 2 1 16\n0 0.5\n1 1\n",                // shortest even differentiator
      "5\n128 1 2 8\n0 0.2 0.25 0.5\n1 1 0 1\n",  // longest, grid nearly full
      "5\n127 3 1 16\n0.01 0.49\n1 1\n",          // longest odd antisymmetric
      "5\n30 1 10 1\n0 0.05 0.05 0.1 0.1 0.15 0.15 0.2 0.2 0.25 0.25 0.3 0.3 0.35 0.35 0.4 "
      "0.4 0.45 0.45 0.5\n1 1 0 1 1 1 0 1 1 1 0 1 1 1 0 1 1 1 0 1\n",  // ten touching bands
      "5\n30 1 10 16\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 "
      "1 1 1 1 1 1\n",                             // ten bands of width zero
      "5\n40 1 2 16\n0 0.2 0.3 0.5\n1 0 0 0\n",    // every weight zero
      "5\n40 1 2 16\n0 0.2 0.3 0.5\n1 -1 0 -1\n",  // negative weights
      "5\n40 1 2 16\n0 0.2 0.3 0.5\n1e300 1 0 1e-300\n",
      "5\n40 1 2 16\n-1e300 1e300 1e300 -1e300\n1 1 0 1\n",
      "5\n40 1 2 16\n0.5 0.3 0.2 0\n1 1 0 1\n",          // reversed edges
      "5\n40 2 2 16\n0 0.2 0.1 0.5\n1 1 0 1\n",          // overlapping differentiator bands
      "5\n40 2 1 16\n-0.3 0.5\n1 1\n",                   // differentiator crossing zero
      "5\n40 1 2 2147483647\n0 0.2 0.3 0.5\n1 1 0 1\n",  // densest grid
      "5\n40 -2147483648 -2147483648 -2147483648\n",     // extreme counts: one band of zeros
      "5\n99999999999 99999999999 99999999999 99999999999\n",
      "5\n40 1 2 16\n0 0.2 0.3 0.5\n1 1 0",  // cut before the last weight
  };
  for (const char* input : inputs) {
    const std::string why = check_run(run_guarded(input));
    EXPECT_EQ(why, "") << "input: printf '" << escape(input) << "' | firdesign";
  }
}

std::uint64_t dialogue_runs() { return env_number("FIRDESIGN_CAMPAIGN_RUNS", kDefaultRuns); }

TEST(RandomInputCampaign, MenuReplies) { run_campaign("menu", 1, dialogue_runs() / 10 + 1, &menu_input); }

TEST(RandomInputCampaign, KeyboardDialogues) { run_campaign("dialogue", 2, dialogue_runs(), &dialogue_input); }

}  // namespace
