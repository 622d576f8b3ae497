// firopt run as a program. The same designs given to the console and to firopt must come out as
// the very same doubles, which must also be those of the engine run in this process; every
// format must read back to them exactly; a bad command line must stop with one line and status
// 2 before anything is written; and the symmetry's forced zeros must be warned of.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/design.h"
#include "engine/refined.h"
#include "engine/workspace.h"
#include "tests/driver/console_text.h"
#include "tests/support/run_program.h"
#include "tests/support/true_optimum.h"

namespace {

using Json = nlohmann::json;

// Runs the built firopt at FIROPT_PATH with the given arguments and empty standard input. A setup,
// when given, receives the run's folder, so a test can place a file there beforehand; the Failed
// suite seeds design.out this way, and relative --output paths land in that same folder.
firtest::RunResult firopt(const std::vector<std::string>& args,
                          const std::function<void(const std::string&)>& setup = {}) {
  return firtest::run_program("", setup, 60.0, FIROPT_PATH, args);
}

// The raw bit pattern of a double, so that checks are bit for bit: 0.0 and -0.0 compare equal with
// ==, but their patterns differ, as do two doubles one unit apart in the last place.
std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The shortest decimal that reads back as v: what a user types to mean exactly this double.
std::string decimal(double v) {
  // std::to_chars with no format or precision gives the shortest text that reads back as v, for
  // example "0.1" for 0.1 and "48000" for 48000.0. Thirty-two characters hold any double written
  // this way.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Formats one double with a printf format. It is used for the console's "%15.9e" and "%15.8f" and
// for the text format's "%.17g"; anything past 63 characters would be cut off.
std::string format(const char* f, double v) {
  char text[64];
  std::snprintf(text, sizeof text, f, v);
  return text;
}

// Splits on '\n', and a final newline adds no empty line: "a\nb\n" gives two lines and "" gives
// none. The warning checks count lines of standard error this way.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The test fails when anything follows the number, such as a trailing space or a suffix like
// "1.5x". The value is still returned so the caller's bit comparison can run.
double read_double(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  EXPECT_EQ(*end, '\0') << "not a number alone: \"" << text << "\"";
  return v;
}

// The folder's entries: a refused run leaves it empty (no output, no temporary file).
std::vector<std::string> entries(const std::string& dir) {
  // directory_iterator never lists "." or "..", so an untouched folder gives an empty vector. The
  // order of names is unspecified, so callers only check emptiness or count.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  return names;
}

// ---------------------------------------------------------------------------------------------
// The same designs both ways.

struct Row {
  // Also the test's parameter name, so it must be unique in kRows and made of letters, digits and
  // underscores.
  const char* name;
  int taps;
  fir::FilterType type;
  // Grid density, passed to firopt as --grid and to the engine as grid_density.
  int grid;
  double fs;                               // 0: edges in cycles per sample
  std::vector<firtest::BandValues> bands;  // as given to firopt (Hz with fs)
};

// gtest finds this PrintTo by argument-dependent lookup and prints a row by its name, rather than
// as bytes, in failure messages.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

using fir::FilterType;

// Lowpass, bandpass, highpass and bandstop are all FilterType::kBandpass, shaped only by band
// values. The rows cover even and odd lengths of each type, grid densities of 8, 16 and 20, a
// zero-width band, and touching bands that ask for one value. Every row stays within the --classic
// length limit, since 129 taps is refused in kBadLines.
const std::vector<Row> kRows = {
    {"lowpass_24", 24, FilterType::kBandpass, 16, 0, {{0.0, 0.08, 1.0, 1.0}, {0.16, 0.5, 0.0, 1.0}}},
    {"bandpass_32",
     32,
     FilterType::kBandpass,
     16,
     0,
     {{0.0, 0.1, 0.0, 10.0}, {0.2, 0.35, 1.0, 1.0}, {0.425, 0.5, 0.0, 10.0}}},
    {"differentiator_32", 32, FilterType::kDifferentiator, 16, 0, {{0.0, 0.5, 1.0, 1.0}}},
    {"hilbert_20", 20, FilterType::kHilbert, 16, 0, {{0.05, 0.5, 1.0, 1.0}}},
    {"hilbert_odd_31", 31, FilterType::kHilbert, 16, 0, {{0.05, 0.45, 1.0, 1.0}}},
    {"differentiator_odd_with_stopband",
     33,
     FilterType::kDifferentiator,
     16,
     0,
     {{0.0, 0.2, 1.0, 1.0}, {0.3, 0.45, 0.0, 1.0}}},
    {"bandstop_grid_8",
     41,
     FilterType::kBandpass,
     8,
     0,
     {{0.0, 0.1, 1.0, 1.0}, {0.17, 0.3, 0.0, 2.0}, {0.37, 0.5, 1.0, 1.0}}},
    {"zero_width_band",
     25,
     FilterType::kBandpass,
     16,
     0,
     {{0.0, 0.2, 1.0, 1.0}, {0.3, 0.3, 0.5, 1.0}, {0.4, 0.5, 0.0, 1.0}}},
    {"touching_bands_of_one_value",
     25,
     FilterType::kBandpass,
     16,
     0,
     {{0.0, 0.1, 0.0, 1.0}, {0.2, 0.3, 1.0, 1.0}, {0.3, 0.35, 1.0, 4.0}, {0.45, 0.5, 0.0, 1.0}}},
    // Edges in Hz where edge / RATE and edge * (1 / RATE) are different doubles.
    {"lowpass_hz_63", 63, FilterType::kBandpass, 16, 48000.0, {{0.0, 4600.0, 1.0, 1.0}, {5200.0, 24000.0, 0.0, 10.0}}},
    {"highpass_hz_odd_edges",
     45,
     FilterType::kBandpass,
     20,
     44100.0,
     {{0.0, 2900.0, 0.0, 3.0}, {4200.0, 22050.0, 1.0, 1.0}}},
};

std::string type_word(FilterType t) {
  // Maps the type to firopt's --type word. Any value that is neither bandpass nor differentiator
  // becomes "hilbert".
  return t == FilterType::kBandpass ? "bandpass" : t == FilterType::kDifferentiator ? "differentiator" : "hilbert";
}

// Edges in cycles per sample: with a rate, each is the given edge / RATE, that one division.
std::vector<firtest::BandValues> normalised(const Row& row) {
  // With fs 0 the bands are returned unchanged. Otherwise, for example, 4600 / 48000 gives about
  // 0.0958333 in cycles per sample. A program that multiplied by 1 / 48000 instead could land one
  // bit away, and the Hz rows are chosen where that happens.
  std::vector<firtest::BandValues> bands = row.bands;
  if (row.fs != 0) {
    for (auto& b : bands) {
      b.lower = b.lower / row.fs;
      b.upper = b.upper / row.fs;
    }
  }
  return bands;
}

fir::Requirements requirements_of(const Row& row) {
  // The in-process design uses the same normalised bands that are typed to the console, so both
  // see identical doubles.
  fir::Requirements s;
  s.taps = row.taps;
  s.type = row.type;
  s.grid_density = row.grid;
  for (const auto& b : normalised(row)) s.bands.push_back({b.lower, b.upper, b.value, b.weight});
  return s;
}

// The command line of a row, with the console's numerics (--classic) unless `refined`.
std::vector<std::string> args_of(const Row& row, const std::string& format_name, bool refined = false) {
  // Every number is written with decimal(), so firopt parses exactly the row's double. Band edges
  // are passed as given, in Hz when fs is set, leaving the one division to firopt. Each band is
  // "lower,upper,value,weight", e.g. "0,0.08,1,1".
  std::vector<std::string> a = {"--taps", std::to_string(row.taps), "--type",   type_word(row.type),
                                "--grid", std::to_string(row.grid), "--format", format_name};
  if (!refined) a.push_back("--classic");
  if (row.fs != 0) {
    a.push_back("--fs");
    a.push_back(decimal(row.fs));
  }
  for (const auto& b : row.bands) {
    a.push_back("--band");
    a.push_back(decimal(b.lower) + "," + decimal(b.upper) + "," + decimal(b.value) + "," + decimal(b.weight));
  }
  return a;
}

// What the engine gives in this process, copied out of the workspace.
struct InProcess {
  fir::Result result;
  // Filled by design_here so the values live on after the workspace they came from is gone.
  std::vector<double> taps, extremal;
};

InProcess design_here(const fir::Requirements& req) {
  // The workspace is local to this function and ends with it, so the taps and extremal frequencies
  // are copied into owned vectors before returning.
  fir::DesignWorkspace ws(req);
  InProcess d;
  d.result = fir::design(req, ws);
  d.taps.assign(d.result.taps.begin(), d.result.taps.end());
  d.extremal.assign(d.result.extremal_frequencies.begin(), d.result.extremal_frequencies.end());
  return d;
}

// The console report: coefficient values "H(  j) = value", the pass count, the DEVIATION row.
struct Report {
  // Filled in the order the H lines appear, so h[j - 1] is H(j) only while the console prints
  // H(1), H(2), ... in order.
  std::vector<std::string> h;  // h[j - 1] is the text of H(j)
  int passes = 0;
  std::vector<std::string> deviation;  // per band, as printed (%15.8f without the padding)
};

Report parse_report(const std::string& out) {
  Report rep;
  for (const std::string& line : lines_of(out)) {
    int j = 0;
    char value[64] = {};
    // The leading space and %d both skip blanks, so a padded "H(  3)" still reads j = 3. %63s
    // takes the first token after "=", up to 63 characters; lines that do not match are ignored.
    if (std::sscanf(line.c_str(), " H(%d) = %63s", &j, value) == 2) rep.h.push_back(value);
    // The prefix " DEVIATION      " is 16 characters long. What follows is split on whitespace,
    // which also drops the padding of each %15.8f value.
    if (line.rfind(" DEVIATION      ", 0) == 0) {
      std::istringstream in(line.substr(16));
      for (std::string v; in >> v;) rep.deviation.push_back(v);
    }
  }
  // "Iteration 1 2 ... n", with a line break after every 20th pass.
  std::istringstream in(out.substr(out.find("Iteration") + 9));
  for (std::string word; in >> word && word.find_first_not_of("0123456789") == std::string::npos;) {
    rep.passes = std::stoi(word);
  }
  return rep;
}

// Removes the leading padding of a %15.8f field, e.g. "     0.01234568" becomes "0.01234568", to
// match a parsed DEVIATION token.
std::string trimmed(const std::string& s) { return s.substr(s.find_first_not_of(' ')); }

// Runs each test below once per row of kRows.
class BothWays : public ::testing::TestWithParam<Row> {};

TEST_P(BothWays, ConsoleFiroptAndEngineGiveTheSameDesign) {
  const Row& row = GetParam();
  const fir::Requirements req = requirements_of(row);
  const InProcess here = design_here(req);
  // The in-process design must have converged, because the JSON's "stop" is then required to read
  // "converged".
  ASSERT_TRUE(here.result.designed());
  ASSERT_EQ(here.result.stop, fir::Stop::kConverged);

  // --classic selects the console's numerics, so firopt, the console and design_here run the same
  // exchange.
  const firtest::RunResult run = firopt(args_of(row, "json"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Json j = Json::parse(run.out);

  // The design as asked for.
  EXPECT_EQ(j["taps"], row.taps);
  EXPECT_EQ(j["type"], type_word(row.type));
  EXPECT_EQ(j["grid_density"], row.grid);
  if (row.fs != 0) {
    // With a rate, fs reads back as the very double given; without one, the key holds JSON null.
    EXPECT_EQ(bits(j["fs"].get<double>()), bits(row.fs));
  } else {
    EXPECT_TRUE(j["fs"].is_null());
  }
  ASSERT_EQ(j["bands"].size(), row.bands.size());

  // Bit for bit the engine's design.
  const std::vector<double> coefficients = j["coefficients"].get<std::vector<double>>();
  ASSERT_EQ(coefficients.size(), here.taps.size());
  for (size_t i = 0; i < coefficients.size(); ++i) {
    EXPECT_EQ(bits(coefficients[i]), bits(here.taps[i]))
        << "h[" << i << "] " << coefficients[i] << " vs " << here.taps[i];
  }
  EXPECT_EQ(bits(j["deviation"].get<double>()), bits(here.result.dev));
  EXPECT_EQ(j["passes"], here.result.passes);
  EXPECT_EQ(j["stop"], "converged");
  EXPECT_TRUE(j["warnings"].empty());
  const std::vector<double> extremal = j["extremal_frequencies"].get<std::vector<double>>();
  ASSERT_EQ(extremal.size(), here.extremal.size());
  for (size_t i = 0; i < extremal.size(); ++i) {
    // With a rate, extremal frequencies come out in Hz as the engine's cycles per sample times fs,
    // one multiplication, e.g. 0.1 * 48000 = 4800. Without a rate they are the engine's values
    // unchanged.
    const double want = row.fs != 0 ? here.extremal[i] * row.fs : here.extremal[i];
    EXPECT_EQ(bits(extremal[i]), bits(want)) << "extremal frequency " << i;
  }
  for (size_t b = 0; b < row.bands.size(); ++b) {
    const Json& band = j["bands"][b];
    EXPECT_EQ(bits(band["lower"].get<double>()), bits(row.bands[b].lower)) << "band " << b;
    EXPECT_EQ(bits(band["upper"].get<double>()), bits(row.bands[b].upper)) << "band " << b;
    EXPECT_EQ(bits(band["value"].get<double>()), bits(row.bands[b].value)) << "band " << b;
    EXPECT_EQ(bits(band["weight"].get<double>()), bits(row.bands[b].weight)) << "band " << b;
    // Each band's deviation is the weighted deviation divided by its weight. For example, dev 0.01
    // with weight 10 gives 0.001, and its dB value 20 * log10(0.001) = -60.
    const double deviation = here.result.dev / row.bands[b].weight;
    EXPECT_EQ(bits(band["deviation"].get<double>()), bits(deviation)) << "band " << b;
    EXPECT_EQ(bits(band["deviation_db"].get<double>()), bits(20.0 * std::log10(deviation))) << "band " << b;
  }

  // The console, given the same design: its report prints exactly these values.
  const firtest::RunResult console =
      firtest::run_program(drvtest::typed(row.taps, static_cast<int>(row.type), row.grid, normalised(row)));
  ASSERT_EQ(console.status, 0) << console.out;
  const Report report = parse_report(console.out);
  const int nfcns = here.result.nfcns;
  // The console prints nfcns coefficients, so only the first nfcns of the JSON's full impulse
  // response are checked. Each must print as the console's %15.9e text, e.g. 0.0123 as
  // "1.230000000e-02".
  ASSERT_GE(report.h.size(), static_cast<size_t>(nfcns));
  for (int k = 1; k <= nfcns; ++k) {
    EXPECT_EQ(report.h[static_cast<size_t>(k - 1)], format("%15.9e", coefficients[static_cast<size_t>(k - 1)]))
        << "H(" << k << ")";
  }
  EXPECT_EQ(report.passes, j["passes"].get<int>());
  ASSERT_EQ(report.deviation.size(), row.bands.size());
  for (size_t b = 0; b < row.bands.size(); ++b) {
    // The console's DEVIATION row is the per-band deviation from the JSON, formatted the same way.
    EXPECT_EQ(report.deviation[b], trimmed(format("%15.8f", j["bands"][b]["deviation"].get<double>()))) << "band " << b;
  }
}

// Every other format reads back to the JSON's coefficients exactly, and --output writes the
// same bytes as standard output would, with nothing on standard output.
TEST_P(BothWays, EveryFormatReadsBackExactly) {
  const Row& row = GetParam();
  // The JSON holds the full impulse response, one coefficient per tap, which serves as the
  // reference for the other formats.
  const std::vector<double> want = Json::parse(firopt(args_of(row, "json")).out)["coefficients"];
  ASSERT_EQ(want.size(), static_cast<size_t>(row.taps));

  const firtest::RunResult text = firopt(args_of(row, "text"));
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> text_lines = lines_of(text.out);
  ASSERT_EQ(text_lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // %.17g gives 17 significant digits, enough for any double to read back exactly. The line must
    // match that text and also parse back bit for bit.
    EXPECT_EQ(text_lines[i], format("%.17g", want[i])) << "line " << i;
    EXPECT_EQ(bits(read_double(text_lines[i])), bits(want[i])) << "line " << i;
  }

  const firtest::RunResult csv = firopt(args_of(row, "csv"));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> csv_lines = lines_of(csv.out);
  ASSERT_EQ(csv_lines.size(), want.size() + 1);
  // Only the header and the index, counted from 0, are fixed text. The coefficient's spelling is
  // free as long as it reads back to the same double.
  EXPECT_EQ(csv_lines[0], "index,coefficient");
  for (size_t i = 0; i < want.size(); ++i) {
    const std::string& line = csv_lines[i + 1];
    const std::string::size_type comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    EXPECT_EQ(line.substr(0, comma), std::to_string(i));
    EXPECT_EQ(bits(read_double(line.substr(comma + 1))), bits(want[i])) << line;
  }

  for (const char* name : {"text", "csv", "json", "c"}) {
    std::vector<std::string> args = args_of(row, name);
    const firtest::RunResult to_stdout = firopt(args);
    // The same arguments plus --output: the file must hold exactly what standard output held, and
    // standard output must now be empty.
    args.insert(args.end(), {"--output", "design.out"});
    const firtest::RunResult to_file = firopt(args);
    EXPECT_EQ(to_file.status, 0) << name << ": " << to_file.err;
    EXPECT_EQ(to_file.out, "") << name;
    EXPECT_EQ(to_file.file("design.out"), to_stdout.out) << name;
  }
}

// The C format, compiled into a small program that compares the array, bit for bit, with the
// JSON's coefficients.
std::string compiler_in_path() {
  // An empty PATH entry means the current folder, so it becomes ".". Every folder is tried for c++
  // before any is tried for g++. An unset PATH yields no folders and an empty result.
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  std::vector<std::string> folders;
  for (std::string d; std::getline(dirs, d, ':');) folders.push_back(d.empty() ? "." : d);
  for (const char* name : {"c++", "g++"}) {
    for (const std::string& d : folders) {
      const std::string candidate = d + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return "";
}

TEST_P(BothWays, CArrayCompilesToTheSameDoubles) {
  const std::string cxx = compiler_in_path();
  if (cxx.empty()) GTEST_SKIP() << "no c++ or g++ in PATH: the C output is not compiled";
  const Row& row = GetParam();
  const std::vector<double> want = Json::parse(firopt(args_of(row, "json")).out)["coefficients"];

  std::vector<std::string> args = args_of(row, "c");
  // --name sets the array's identifier, which the check program refers to as designed_taps.
  args.insert(args.end(), {"--name", "designed_taps", "--output", "taps.h"});
  const firtest::RunResult r = firopt(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // The comment opens with the filter's kind, named from its bands (firopt_units_test).
  const std::string header = r.file("taps.h");
  EXPECT_EQ(header.rfind("/* firopt: ", 0), 0u) << header;
  EXPECT_NE(header.substr(0, header.find('\n')).find(", " + std::to_string(row.taps) + " taps, grid density "),
            std::string::npos)
      << header;

  // The expected values are written as integer bit patterns, so no decimal reading by the compiler
  // can blur them. The program compares each element by memcpy. -Werror makes any warning the
  // header raises under -Wall -Wextra fail the check.
  std::string check = "#include <cstdio>\n#include <cstring>\n#include \"taps.h\"\n";
  check += "static const unsigned long long expected[] = {\n";
  for (const double v : want) check += "  " + std::to_string(bits(v)) + "ULL,\n";
  check +=
      "};\n"
      "static_assert(sizeof designed_taps == sizeof expected, \"length\");\n"
      "int main() {\n"
      "  int wrong = 0;\n"
      "  for (unsigned i = 0; i < sizeof expected / sizeof expected[0]; ++i) {\n"
      "    unsigned long long b;\n"
      "    std::memcpy(&b, &designed_taps[i], sizeof b);\n"
      "    if (b != expected[i]) { std::printf(\"element %u differs\\n\", i); ++wrong; }\n"
      "  }\n"
      "  return wrong == 0 ? 0 : 1;\n"
      "}\n";
  firtest::write_file(r.path("check.cpp"), check);
  // The shell first enters the run folder so that #include "taps.h" finds the written file. The
  // path and compiler are in single quotes, and && stops at the first failing step.
  const std::string command =
      "cd '" + r.dir->path() + "' && '" + cxx + "' -std=c++17 -Wall -Wextra -Werror -o check check.cpp && ./check";
  // std::system returns -1 when no shell could be started. Otherwise the wait status is decoded,
  // and a nonzero exit means a compile error or at least one differing element.
  const int status = std::system(command.c_str());
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << r.file("taps.h");
}

// Without --classic: the refined exchange, the same doubles as in this process (on one thread
// here, on every core there), and the true optimum. The console's design of the same
// requirements is a candidate of the refined problem, so its deviation over the bands is no
// smaller.
TEST_P(BothWays, DefaultNumericsAreTheRefinedEngine) {
  const Row& row = GetParam();
  const fir::Requirements req = requirements_of(row);
  fir::RefinedWorkspace ws;
  const fir::Result here = fir::design_refined(req, ws);
  ASSERT_TRUE(here.designed());
  // refined = true leaves out --classic, so firopt uses its default numerics.
  const firtest::RunResult run = firopt(args_of(row, "json", true));
  ASSERT_EQ(run.status, 0) << run.err;
  const Json j = Json::parse(run.out);
  const std::vector<double> coefficients = j["coefficients"];
  ASSERT_EQ(coefficients.size(), static_cast<size_t>(here.taps.size));
  for (size_t i = 0; i < coefficients.size(); ++i)
    EXPECT_EQ(bits(coefficients[i]), bits(here.taps[static_cast<int>(i)])) << i;
  EXPECT_EQ(bits(j["deviation"].get<double>()), bits(here.dev));
  EXPECT_EQ(j["passes"], here.passes);
  // The refined coefficients and deviation must pass firtest::IsTrueOptimum for these
  // requirements.
  EXPECT_TRUE(firtest::IsTrueOptimum(req, coefficients, here.dev));
  EXPECT_GE(here.dev, design_here(req).result.dev);
}

// Each instance is named after its row, e.g.
// Designs/BothWays.EveryFormatReadsBackExactly/lowpass_24.
INSTANTIATE_TEST_SUITE_P(Designs, BothWays, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

// A long design shows its passes on standard error when that is a terminal (here the pseudo-
// terminal of script(1)), rewriting one line; into a pipe or file it stays silent.
TEST(FiroptProgress, OnATerminalOnly) {
  // 1023 taps give a run long enough to take more than one pass. No --format is given, so the
  // default format is used.
  const std::vector<std::string> design = {"--taps", "1023", "--band", "0,0.2,1", "--band", "0.2063,0.5,0,10"};
  // Standard error here is a pipe, so it must stay empty.
  const firtest::RunResult piped = firopt(design);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  if (std::system("command -v script > /dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
  std::string command = std::string(FIROPT_PATH);
  for (const std::string& a : design) command += " " + a;
  const firtest::RunResult tty =
      firtest::run_program("", {}, 120.0, "/bin/sh", {"-c", "script -qec '" + command + " > /dev/null' /dev/null"});
  ASSERT_EQ(tty.status, 0) << tty.err;
  // Each progress line begins with a carriage return so it overwrites the last one. The first must
  // be pass 1 and a pass 2 must follow, and the output ends with a newline.
  EXPECT_EQ(tty.out.rfind("\rfiropt: pass 1, deviation ", 0), 0u) << tty.out;
  EXPECT_NE(tty.out.find("\rfiropt: pass 2, deviation "), std::string::npos) << tty.out;
  ASSERT_FALSE(tty.out.empty());
  EXPECT_EQ(tty.out.back(), '\n');
}

// The grid is as long as the design needs: beyond the console's 1056 points, up to the densest
// grid accepted, the design is the engine's own in a workspace sized to it.
TEST(FiroptGrid, NotHeldToTheConsoleCapacity) {
  // With 128 taps both densities give more than 1056 grid points; 1024 is the densest grid firopt
  // accepts, since 1025 is refused in kBadLines.
  for (const int grid : {32, 1024}) {
    SCOPED_TRACE("grid " + std::to_string(grid));
    const Row row{"long_grid", 128, FilterType::kBandpass, grid, 0, {{0.0, 0.2, 1.0, 1.0}, {0.25, 0.5, 0.0, 1.0}}};
    const InProcess here = design_here(requirements_of(row));
    ASSERT_TRUE(here.result.designed());
    // Confirms the case really exceeds the console's capacity, so the firopt run below is past
    // that limit.
    EXPECT_GT(here.result.ngrid, 1056);

    const firtest::RunResult run = firopt(args_of(row, "json"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<double> coefficients = Json::parse(run.out)["coefficients"];
    ASSERT_EQ(coefficients.size(), here.taps.size());
    for (size_t i = 0; i < coefficients.size(); ++i) EXPECT_EQ(bits(coefficients[i]), bits(here.taps[i])) << i;

    // The console, given the same requirements with type 1, must refuse with status 1 and its
    // grid-capacity message.
    const firtest::RunResult console = firtest::run_program(drvtest::typed(row.taps, 1, row.grid, normalised(row)));
    EXPECT_EQ(console.status, 1);
    EXPECT_NE(console.out.find("# grid points > 1056"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------------------------
// Bad command lines: one line on stderr naming what is wrong, status 2, nothing written.

struct BadLine {
  const char* name;
  std::vector<std::string> args;
  // A substring of standard error; for the target rows it also includes the wording of the reason.
  std::string names;  // what the message must name: the option and its value
};

// Two valid bands, so a line built with with_lowpass fails only on what the test adds.
const std::vector<std::string> kLowpass = {"--band", "0,0.2,1", "--band", "0.3,0.5,0"};

std::vector<std::string> with_lowpass(std::vector<std::string> args) {
  args.insert(args.end(), kLowpass.begin(), kLowpass.end());
  return args;
}

// The bands are appended after the options under test. In edge_below_zero the band comes as
// "--band=-0.1,0.2,1", and the message must name it as "--band -0.1,0.2,1", so that form is read
// as the option and its value.
const std::vector<BadLine> kBadLines = {
    {"no_arguments", {}, "--taps"},
    {"no_length", kLowpass, "--taps"},
    {"length_2", with_lowpass({"--taps", "2"}), "--taps 2"},
    {"length_above_limit", with_lowpass({"--taps", "4096"}), "--taps 4096"},
    {"classic_above_its_limit", with_lowpass({"--classic", "--taps", "129"}), "--taps 129"},
    {"length_not_a_number", with_lowpass({"--taps", "24x"}), "--taps 24x"},
    {"length_real", with_lowpass({"--taps", "24.0"}), "--taps 24.0"},
    {"length_beyond_int", with_lowpass({"--taps", "99999999999999999999"}), "--taps 99999999999999999999"},
    {"length_without_value", {"--band", "0,0.5,1", "--taps"}, "--taps"},
    {"length_twice", with_lowpass({"--taps", "24", "--taps", "25"}), "--taps"},
    {"unknown_type", with_lowpass({"--taps", "24", "--type", "lowpass"}), "--type lowpass"},
    {"unknown_format", with_lowpass({"--taps", "24", "--format", "xml"}), "--format xml"},
    {"unknown_option", with_lowpass({"--taps", "24", "--order", "3"}), "--order"},
    {"stray_word", with_lowpass({"--taps", "24", "extra"}), "extra"},
    {"no_band", {"--taps", "24"}, "--band"},
    {"band_of_two_numbers", {"--taps", "24", "--band", "0,0.5"}, "--band 0,0.5"},
    {"band_of_five_numbers", {"--taps", "24", "--band", "0,0.5,1,1,1"}, "--band 0,0.5,1,1,1"},
    {"band_with_empty_field", {"--taps", "24", "--band", "0,,1"}, "--band 0,,1"},
    {"band_with_a_word", {"--taps", "24", "--band", "0,0.5,one"}, "--band 0,0.5,one"},
    {"band_with_nan", {"--taps", "24", "--band", "0,nan,1"}, "--band 0,nan,1"},
    {"band_with_infinite_gain", {"--taps", "24", "--band", "0,0.5,inf"}, "--band 0,0.5,inf"},
    {"band_of_two_words", {"--taps", "24", "--band", "0,0.2,1", "0.3,0.5,0"}, "0.3,0.5,0"},
    {"lower_above_upper", {"--taps", "24", "--band", "0.3,0.2,1"}, "--band 0.3,0.2,1"},
    {"edge_above_half", {"--taps", "24", "--band", "0,0.51,1"}, "--band 0,0.51,1"},
    {"edge_below_zero", {"--taps", "24", "--band=-0.1,0.2,1"}, "--band -0.1,0.2,1"},
    {"edge_above_half_rate", {"--taps", "24", "--fs", "8000", "--band", "0,4000.5,1"}, "--band 0,4000.5,1"},
    {"edge_in_hz_without_rate", {"--taps", "24", "--band", "0,1000,1"}, "--band 0,1000,1"},
    {"bands_out_of_order", {"--taps", "24", "--band", "0.3,0.5,0", "--band", "0,0.2,1"}, "--band 0,0.2,1"},
    {"bands_overlapping", {"--taps", "24", "--band", "0,0.3,1", "--band", "0.25,0.5,0"}, "--band 0.25,0.5,0"},
    {"weight_zero", {"--taps", "24", "--band", "0,0.5,1,0"}, "--band 0,0.5,1,0"},
    {"weight_negative", {"--taps", "24", "--band", "0,0.5,1,-2"}, "--band 0,0.5,1,-2"},
    {"grid_zero", with_lowpass({"--taps", "24", "--grid", "0"}), "--grid 0"},
    {"grid_above_limit", with_lowpass({"--taps", "24", "--grid", "1025"}), "--grid 1025"},
    {"rate_zero", with_lowpass({"--taps", "24", "--fs", "0"}), "--fs 0"},
    {"rate_negative", with_lowpass({"--taps", "24", "--fs", "-8000"}), "--fs -8000"},
    {"rate_infinite", with_lowpass({"--taps", "24", "--fs", "inf"}), "--fs inf"},
    {"rate_nan", with_lowpass({"--taps", "24", "--fs", "nan"}), "--fs nan"},
    {"name_not_an_identifier", with_lowpass({"--taps", "24", "--format", "c", "--name", "2taps"}), "--name 2taps"},
    // Targets: a band takes a weight or a target, and either every band carries one or none does.
    {"weight_and_target",
     {"--taps", "24", "--band", "0,0.2,1,2,ripple=0.1", "--band", "0.3,0.5,0,atten=60"},
     "--band 0,0.2,1,2,ripple=0.1: a band takes a weight or a target, not both"},
    {"target_and_weight",
     {"--taps", "24", "--band", "0,0.2,1,dev=0.01,2", "--band", "0.3,0.5,0,dev=0.01"},
     "--band 0,0.2,1,dev=0.01,2: a band takes a weight or a target, not both"},
    {"target_then_weight",
     {"--taps", "24", "--band", "0,0.2,1,ripple=0.1", "--band", "0.3,0.5,0,10"},
     "--band 0.3,0.5,0,10: either every band carries a target"},
    {"weight_then_target",
     {"--taps", "24", "--band", "0,0.2,1", "--band", "0.3,0.5,0,atten=60"},
     "--band 0.3,0.5,0,atten=60: either every band carries a target"},
    {"target_unknown", {"--taps", "24", "--band", "0,0.5,1,gain=3"}, "--band 0,0.5,1,gain=3"},
    {"target_zero", {"--taps", "24", "--band", "0,0.5,1,dev=0"}, "--band 0,0.5,1,dev=0"},
    {"target_negative", {"--taps", "24", "--band", "0,0.5,1,ripple=-1"}, "--band 0,0.5,1,ripple=-1"},
    {"target_empty", {"--taps", "24", "--band", "0,0.5,1,atten="}, "--band 0,0.5,1,atten="},
    {"ripple_on_zero",
     {"--taps", "24", "--band", "0,0.2,1,dev=0.1", "--band", "0.3,0.5,0,ripple=1"},
     "--band 0.3,0.5,0,ripple=1: ripple=R is for a band of nonzero value"},
    {"atten_on_nonzero",
     {"--taps", "24", "--band", "0,0.2,1,atten=40", "--band", "0.3,0.5,0,atten=40"},
     "--band 0,0.2,1,atten=40: atten=A is for a band of value 0"},
    {"differentiator_ripple",
     {"--taps", "24", "--type", "differentiator", "--band", "0,0.4,1,ripple=0.1"},
     "--band 0,0.4,1,ripple=0.1: a differentiator band of nonzero slope takes dev=T"},
    {"differentiator_negative_slope",
     {"--taps", "24", "--type", "differentiator", "--band", "0,0.4,-1,dev=0.01"},
     "--band 0,0.4,-1,dev=0.01: a relative bound needs a slope of at least 0.0001"},
    {"auto_without_targets", with_lowpass({"--taps", "auto"}), "--taps auto: auto needs a target on every band"},
    {"quantize_zero", with_lowpass({"--taps", "24", "--quantize", "0"}), "--quantize 0"},
    {"quantize_above_limit", with_lowpass({"--taps", "24", "--quantize", "32"}), "--quantize 32"},
    {"quantize_not_a_number", with_lowpass({"--taps", "24", "--quantize", "q15"}), "--quantize q15"},
};

void PrintTo(const BadLine& b, std::ostream* os) { *os << b.name; }

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, OneLineStatusTwoNothingWritten) {
  const BadLine& bad = GetParam();
  // --output comes first so that any file written before the line was refused would show up in the
  // folder check below.
  std::vector<std::string> args = {"--output", "design.out"};
  args.insert(args.end(), bad.args.begin(), bad.args.end());
  const firtest::RunResult r = firopt(args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  // One line only: the first newline must be the last character.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line:\n" << r.err;
  EXPECT_EQ(r.err.rfind("firopt: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(bad.names), std::string::npos) << "expected \"" << bad.names << "\" in: " << r.err;
  // The run folder must be empty: neither the output nor any temporary file was created.
  EXPECT_TRUE(entries(r.dir->path()).empty()) << "a file was written";
}

INSTANTIATE_TEST_SUITE_P(Lines, BadCommandLine, ::testing::ValuesIn(kBadLines),
                         [](const ::testing::TestParamInfo<BadLine>& i) { return std::string(i.param.name); });

TEST(FiroptUsage, HelpAndVersionOnStandardOutput) {
  const firtest::RunResult help = firopt({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // Help must list every option, the target forms, exit status 4 for a missed target, and the two
  // example command lines.
  for (const char* word : {"--taps", "--type", "--band", "--grid", "--fs", "--format", "--output", "--name",
                           "--quantize", "or auto", "dev=T", "ripple=R", "atten=A", "4 a target missed",
                           "Examples:", "firopt --taps 24 --band 0,0.08,1 --band 0.16,0.5,0",
                           "firopt --taps auto --fs 96000 --band 0,20000,1,ripple=0.1"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  // Help wins over the values, as with every GNU tool: nothing is checked or designed.
  EXPECT_EQ(firopt({"--taps", "2", "--help"}).out, help.out);

  const firtest::RunResult version = firopt({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out.rfind("firopt ", 0), 0u) << version.out;
  // The version is one line beginning "firopt ".
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

// A mistyped option is named with the option it resembles; one far from every option is named
// alone. The whole of standard error, status 2, nothing designed.
TEST(FiroptUsage, MistypedOptionNamesTheOneItResembles) {
  struct Typo {
    std::vector<std::string> args;
    const char* err;
  };
  // The first two are one edit or swap away from an option and get a suggestion; "--zzz" gets
  // none. Standard error must match the full text exactly.
  for (const Typo& t : {Typo{{"--tap", "24"}, "firopt: unknown option --tap; did you mean --taps?\n"},
                        Typo{with_lowpass({"--taps", "24", "--fromat", "json"}),
                             "firopt: unknown option --fromat; did you mean --format?\n"},
                        Typo{with_lowpass({"--taps", "24", "--zzz"}), "firopt: unknown option --zzz\n"}}) {
    const firtest::RunResult r = firopt(t.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, t.err);
  }
}

// ---------------------------------------------------------------------------------------------
// The design refused, or the output not written: status 1, a message, nothing written, and a
// file from before left as it was.

struct Failure {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

// The grid of density 1 leaves too few points for 24 taps; the differentiator's band at 0,0 puts a
// grid point at f = 0 under --classic; and the last output path is in a folder that does not
// exist.
const std::vector<Failure> kFailures = {
    {"too_few_grid_points",
     {"--taps", "24", "--grid", "1", "--band", "0,0.01,1", "--band", "0.49,0.5,0", "--output", "design.out"},
     "too few grid points"},
    // The console's numerics refuse a differentiator's 1/f weight at f = 0 (the refined ones take
    // its limit there).
    {"differentiator_grid_point_at_zero",
     {"--classic", "--taps", "32", "--type", "differentiator", "--band", "0,0,1", "--band", "0,0.5,1", "--output",
      "design.out"},
     "differentiator"},
    {"folder_missing",
     {"--taps", "24", "--band", "0,0.2,1", "--band", "0.3,0.5,0", "--output", "no/design.out"},
     "no/design.out"},
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class Failed : public ::testing::TestWithParam<Failure> {};

TEST_P(Failed, StatusOneAndTheFileUntouched) {
  const Failure& f = GetParam();
  const firtest::RunResult r =
      firopt(f.args, [](const std::string& dir) { firtest::write_file(dir + "/design.out", drvtest::kUntouched); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("firopt: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(f.message), std::string::npos) << r.err;
  EXPECT_EQ(r.file("design.out"), drvtest::kUntouched);
  // A single entry, the seeded file, so no temporary file was left beside it.
  EXPECT_EQ(entries(r.dir->path()).size(), 1u) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Runs, Failed, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// Warnings: the design is written, status 3, each warning one line on stderr and in the JSON.

struct Warned {
  const char* name;
  int taps;
  // Appended after "--taps N --format json" by the test.
  std::vector<std::string> args;      // without --taps and --format
  std::vector<std::string> warnings;  // a distinctive part of each warning, in order
  const char* stop;
};

// An even-length symmetric filter is forced to 0 at 0.5, and an antisymmetric one is forced to 0
// at 0. An odd-length antisymmetric one is forced to 0 at both ends. A warning comes only when a
// band asks for a nonzero value where a zero is forced. An odd-length differentiator with slope 1
// asks for 1 × 0.5 = 0.5 at 0.5; slopes 1 and 2 meet at 0.2 asking for 0.2 and 0.4.
const std::vector<Warned> kWarned = {
    // The symmetry's forced zeros.
    {"even_bandpass_passband_to_half",
     24,
     {"--band", "0,0.2,0", "--band", "0.3,0.5,1"},
     {"band 2 (0.3 to 0.5) asks for 1 at 0.5, where an even-length symmetric"},
     "converged"},
    {"even_bandpass_passband_to_half_rate",
     24,
     {"--fs", "8000", "--band", "0,1600,0", "--band", "2400,4000,1"},
     {"band 2 (2400 to 4000) asks for 1 at 4000 Hz"},
     "converged"},
    {"even_bandpass_stopband_to_half", 24, {"--band", "0,0.08,1", "--band", "0.16,0.5,0"}, {}, "converged"},
    {"odd_bandpass_passband_to_half", 25, {"--band", "0,0.2,0", "--band", "0.3,0.5,1"}, {}, "converged"},
    {"hilbert_even_from_zero",
     20,
     {"--type", "hilbert", "--band", "0,0.5,1"},
     {"band 1 (0 to 0.5) asks for 1 at 0, where an antisymmetric"},
     "converged"},
    {"hilbert_odd_to_half",
     21,
     {"--type", "hilbert", "--band", "0.05,0.5,1"},
     {"asks for 1 at 0.5, where an odd-length antisymmetric"},
     "converged"},
    {"hilbert_odd_from_zero_to_half",
     21,
     {"--type", "hilbert", "--band", "0,0.5,1"},
     {"asks for 1 at 0, where an odd-length antisymmetric", "asks for 1 at 0.5, where an odd-length antisymmetric"},
     "converged"},
    {"hilbert_stopband_from_zero",
     20,
     {"--type", "hilbert", "--band", "0,0.1,0", "--band", "0.15,0.5,1"},
     {},
     "converged"},
    {"differentiator_even_from_zero", 32, {"--type", "differentiator", "--band", "0,0.5,1"}, {}, "converged"},
    {"differentiator_odd_to_half",
     33,
     {"--type", "differentiator", "--band", "0,0.5,1"},
     {"band 1 (0 to 0.5) asks for 0.5 at 0.5, where an odd-length antisymmetric"},
     "converged"},
    // Bands that touch: the console's exchange converges on nonsense; the refined one finds no
    // alternating set and says so too.
    {"touching_bands_of_two_values",
     24,
     {"--classic", "--band", "0,0.2,1", "--band", "0.2,0.5,0"},
     {"bands 1 and 2 touch at 0.2 asking for 1 and 0 there"},
     "converged"},
    {"touching_bands_of_two_values_refined",
     24,
     {"--band", "0,0.2,1", "--band", "0.2,0.5,0"},
     {"bands 1 and 2 touch at 0.2 asking for 1 and 0 there", "the deviation fell"},
     "deviation fell"},
    {"zero_width_band_touching_another_value",
     25,
     {"--classic", "--band", "0,0.2,1", "--band", "0.25,0.25,0.5", "--band", "0.25,0.5,0"},
     {"bands 2 and 3 touch at 0.25 asking for 0.5 and 0 there"},
     "converged"},
    {"differentiator_bands_of_two_slopes",
     32,
     {"--classic", "--type", "differentiator", "--band", "0,0.2,1", "--band", "0.2,0.5,2"},
     {"bands 1 and 2 touch at 0.2 asking for 0.2 and 0.4 there"},
     "converged"},
    // The console's exchange and the accuracy of its coefficients.
    {"pass_limit",
     95,
     {"--classic", "--band", "0,0.2,1", "--band", "0.205,0.4,0"},
     {"did not converge in 25 passes", "inaccurate coefficients"},
     "pass limit"},
    {"deviation_fell", 15, {"--classic", "--band", "0,0.5,1"}, {"the deviation fell"}, "deviation fell"},
    {"inaccurate_after_converging",
     107,
     {"--classic", "--band", "0,0.1,0", "--band", "0.39,0.41,1", "--band", "0.43,0.5,0"},
     {"inaccurate coefficients"},
     "converged"},
    // The same two designs with the refined exchange: it converges, the all-pass exactly.
    {"pass_limit_design_refined", 95, {"--band", "0,0.2,1", "--band", "0.205,0.4,0"}, {}, "converged"},
    {"all_pass_refined", 15, {"--band", "0,0.5,1"}, {}, "converged"},
};

void PrintTo(const Warned& w, std::ostream* os) { *os << w.name; }

class Warnings : public ::testing::TestWithParam<Warned> {};

TEST_P(Warnings, StatusThreeWithTheDesignWritten) {
  const Warned& w = GetParam();
  std::vector<std::string> args = {"--taps", std::to_string(w.taps), "--format", "json"};
  args.insert(args.end(), w.args.begin(), w.args.end());
  const firtest::RunResult r = firopt(args);
  // Status 3 only when warnings are expected; a row with none must exit 0 with empty standard
  // error.
  EXPECT_EQ(r.status, w.warnings.empty() ? 0 : 3) << r.err;

  const std::vector<std::string> lines = lines_of(r.err);
  ASSERT_EQ(lines.size(), w.warnings.size()) << r.err;
  const Json j = Json::parse(r.out);
  ASSERT_EQ(j["warnings"].size(), w.warnings.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find(w.warnings[i]), std::string::npos) << lines[i];
    // Each line of standard error is "firopt: warning: " followed by the JSON warning at the same
    // index, in the same order.
    EXPECT_EQ(lines[i], "firopt: warning: " + j["warnings"][i].get<std::string>());
  }
  // The design is still written in full even when warnings are given.
  EXPECT_EQ(j["coefficients"].size(), static_cast<size_t>(w.taps));
  EXPECT_EQ(j["stop"], w.stop);
}

// A filter of zeros meets a desired value of 0 exactly: JSON has no minus infinity, so its
// deviation in dB is null.
TEST(FiroptJson, ZeroDeviationHasNoDecibels) {
  // Every band value is 0, so the all-zero filter meets it exactly and the deviation is 0.0.
  const firtest::RunResult r = firopt({"--taps", "20", "--type", "hilbert", "--band", "0,0.5,0", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["deviation"].get<double>(), 0.0);
  EXPECT_EQ(j["bands"][0]["deviation"].get<double>(), 0.0);
  // 20 * log10(0) is minus infinity, so deviation_db must be null.
  EXPECT_TRUE(j["bands"][0]["deviation_db"].is_null()) << j["bands"][0];
}

// Each instance is named after its kWarned row.
INSTANTIATE_TEST_SUITE_P(Designs, Warnings, ::testing::ValuesIn(kWarned),
                         [](const ::testing::TestParamInfo<Warned>& i) { return std::string(i.param.name); });

}  // namespace
