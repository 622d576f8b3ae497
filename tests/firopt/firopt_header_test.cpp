// firopt's C header as a drop-in file: an include guard, NAME_LENGTH and, with
// --quantize, NAME_FRAC_BITS; --ctype double or float; compiled here by the system's cc and c++
// as C99 and C++ with -Wall -Wextra -pedantic -Werror, included twice and beside every standard
// header, holding exactly the coefficients of the design. Then the names refused: a name
// reserved to the implementation, a keyword or a name of the standard headers, checked against
// what the compilers of this machine declare; the escaping of what firopt echoes; a
// quantization that leaves nothing; and --version.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "firopt/c_names.h"
#include "tests/support/run_program.h"

namespace {

using Json = nlohmann::json;

firtest::RunResult firopt(const std::vector<std::string>& args) {
  return firtest::run_program("", {}, 60.0, FIROPT_PATH, args);
}

// A shell command in a fresh folder, with its output.
firtest::RunResult shell(const std::string& command) {
  return firtest::run_program("", {}, 300.0, "/bin/sh", {"-c", command});
}

bool have(const char* program) { return shell(std::string("command -v ") + program).status == 0; }

const std::vector<std::string> kCHeaders = {
    "assert", "complex", "ctype",  "errno",  "fenv",   "float",       "inttypes", "iso646", "limits",
    "locale", "math",    "setjmp", "signal", "stdarg", "stdbool",     "stddef",   "stdint", "stdio",
    "stdlib", "string",  "time",   "wchar",  "wctype", "stdnoreturn", "tgmath",   "uchar",  "stdalign"};
const std::vector<std::string> kCxxHeaders = {"cassert", "cctype",  "cerrno",  "cfenv",  "cfloat",  "cinttypes",
                                              "ciso646", "climits", "clocale", "cmath",  "csetjmp", "csignal",
                                              "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring",
                                              "ctime",   "cuchar",  "cwchar",  "cwctype"};

std::string includes(bool cxx) {
  std::string s;
  if (cxx) {
    for (const std::string& h : kCxxHeaders) s += "#include <" + h + ">\n";
  } else {
    for (const std::string& h : kCHeaders) s += "#include <" + h + ".h>\n";
  }
  return s;
}

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
std::uint32_t bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

struct Header {
  const char* name;               // the test's
  std::vector<std::string> args;  // firopt's, without --format, --name and --output
  const char* array;              // --name
  const char* ctype;              // --ctype, or nullptr
};

const std::vector<std::string> kLowpass = {"--taps", "24", "--band", "0,0.08,1", "--band", "0.16,0.5,0"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::vector<Header> kHeaders = {
    {"double", kLowpass, "lowpass", nullptr},
    {"double asked for", kLowpass, "Lowpass_2", "double"},
    {"float", kLowpass, "lowpass_f", "float"},
    {"float, Hz", {"--taps", "63", "--fs", "48000", "--band", "0,4000,1", "--band", "6000,24000,0,10"}, "aa", "float"},
    {"int16_t", with(kLowpass, {"--quantize", "15"}), "q15", nullptr},
    {"int32_t", with(kLowpass, {"--quantize", "31"}), "q31", nullptr},
    {"int32_t, -2^31", {"--taps", "3", "--band", "0,0.5,-2", "--quantize", "30"}, "minus_two", nullptr},
    {"Hilbert transformer", {"--taps", "31", "--type", "hilbert", "--band", "0.05,0.45,1"}, "hilbert_31", nullptr},
};

// The header compiles, included twice and after every standard header, as C99, C11, C++11 and
// C++17 without a warning, and
// holds the design's coefficients: the doubles exactly, the floats as the doubles rounded to
// float, the integers as designed.
TEST(FiroptHeader, CompilesAsCAndCxxAndHoldsTheDesign) {
  if (!have("cc") || !have("c++")) GTEST_SKIP() << "no cc or c++ here: the header is not compiled";
  for (const Header& h : kHeaders) {
    SCOPED_TRACE(h.name);
    std::vector<std::string> args = with(h.args, {"--format", "json"});
    const firtest::RunResult json = firopt(args);
    ASSERT_TRUE(json.status == 0 || json.status == 3) << json.err;
    const Json j = Json::parse(json.out);
    const std::vector<double> coefficients = j["coefficients"];
    const bool quantized = j.contains("quantized");

    args = with(h.args, {"--format", "c", "--name", h.array, "--output", "taps.h"});
    if (h.ctype) args = with(args, {"--ctype", h.ctype});
    const firtest::RunResult r = firopt(args);
    ASSERT_TRUE(r.status == 0 || r.status == 3) << r.err;
    const std::string header = r.file("taps.h");
    std::string macro = h.array;
    for (char& c : macro) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // The layout around the array.
    EXPECT_NE(header.find("\n#ifndef " + macro + "_H\n#define " + macro + "_H\n"), std::string::npos) << header;
    EXPECT_NE(header.find("\n#define " + macro + "_LENGTH " + std::to_string(coefficients.size()) + "\n"),
              std::string::npos)
        << header;
    EXPECT_EQ(header.find("_FRAC_BITS") != std::string::npos, quantized) << header;
    const std::string end = "};\n\n#endif /* " + macro + "_H */\n";
    ASSERT_GE(header.size(), end.size());
    EXPECT_EQ(header.substr(header.size() - end.size()), end);

    // What the array must hold, as the test's own numbers.
    std::string type;
    std::string expected;
    std::string check_c, check_cxx;
    const std::string n = std::to_string(coefficients.size());
    if (quantized) {
      const std::vector<long long> k = j["quantized"];
      type = "long long";
      for (const long long v : k) expected += "  " + std::to_string(v) + "LL,\n";
      check_c = "  if (" + std::string(h.array) + "[i] != expected[i]) ++wrong;\n";
      check_cxx = check_c;
      EXPECT_NE(header.find("#define " + macro + "_FRAC_BITS " + j["frac_bits"].dump() + "\n"), std::string::npos);
    } else {
      const bool single = h.ctype != nullptr && std::string(h.ctype) == "float";
      type = single ? "unsigned long" : "unsigned long long";
      for (const double v : coefficients) {
        expected += "  " + (single ? std::to_string(bits(static_cast<float>(v))) + "UL,\n"
                                   : std::to_string(bits(v)) + "ULL,\n");
      }
      EXPECT_NE(header.find(std::string("static const ") + (single ? "float " : "double ") + h.array + "[" + macro +
                            "_LENGTH] = {\n"),
                std::string::npos)
          << header;
      check_c = "  { " + type + " b = 0; memcpy(&b, &" + h.array + "[i], sizeof " + h.array +
                "[i]); if (b != expected[i]) ++wrong; }\n";
      check_cxx = check_c;
    }
    const std::string body = "static const " + type + " expected[] = {\n" + expected +
                             "};\n"
                             "typedef char length_is_right[sizeof expected / sizeof expected[0] == " +
                             macro + "_LENGTH && sizeof " + h.array + " / sizeof " + h.array + "[0] == " + n +
                             " ? 1 : -1];\n"
                             "int check(void);\n"
                             "int check(void) {\n"
                             "  int wrong = 0;\n"
                             "  unsigned i;\n"
                             "  for (i = 0; i < " +
                             n + "; ++i) {\n" + check_c + "  }\n  return wrong;\n}\n";
    firtest::write_file(r.path("check.c"), includes(false) + "#include \"taps.h\"\n#include \"taps.h\"\n" + body);
    firtest::write_file(r.path("check.cpp"), includes(true) + "#include \"taps.h\"\n#include \"taps.h\"\n" + body);
    // A second file that includes the header and uses nothing of it: no warning either.
    firtest::write_file(r.path("main.c"),
                        "#include \"taps.h\"\nint check(void);\nint main(void) { return check(); }\n");
    const std::string flags = " -Wall -Wextra -pedantic -Werror ";
    std::vector<std::string> builds = {"cc -std=c99" + flags + "check.c main.c -o c99",
                                       "cc -std=c11" + flags + "check.c main.c -o c11",
                                       "c++ -std=c++11" + flags + "check.cpp -x c++ main.c -o cxx11",
                                       "c++ -std=c++17" + flags + "check.cpp -x c++ main.c -o cxx17"};
    for (const std::string& build : builds) {
      SCOPED_TRACE(build);
      const std::string program = build.substr(build.rfind(' ') + 1);
      const firtest::RunResult b = shell("cd '" + r.dir->path() + "' && " + build + " && ./" + program);
      EXPECT_EQ(b.status, 0) << b.out << b.err << "\n" << header;
      EXPECT_EQ(b.err, "");
    }
  }
}

// The identifiers in `text` (words of letters, digits and _ not starting with a digit), in order.
std::vector<std::string> identifiers(const std::string& text) {
  std::vector<std::string> words;
  const auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t i = 0; i < text.size();) {
    if (!part(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && part(text[j])) ++j;
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) words.push_back(text.substr(i, j - i));
    i = j;
  }
  if (words.empty()) words.emplace_back();
  return words;
}

// A refused --name: status 2, one line on standard error naming the option, nothing written.
void expect_name_refused(const std::string& name, const std::string& rule, const std::string& shown = "") {
  SCOPED_TRACE("--name " + name);
  const firtest::RunResult r = firopt(with(kLowpass, {"--format", "c", "--name", name, "--output", "taps.h"}));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(r.has_file("taps.h"));
  EXPECT_EQ(r.err, "firopt: --name " + (shown.empty() ? name : shown) + ": " + rule + "\n");
}

const std::string kNotIdentifier = "the name must be a C identifier (letters, digits and _, not starting with a digit)";
const std::string kReserved =
    "the name must not begin with _ or hold __ (names reserved to the compiler and its library)";
const std::string kStandard = "the name must not be a keyword of C or C++ or a name the standard headers define";

TEST(FiroptHeader, NamesRefused) {
  for (const char* name :
       {"int",    "for", "auto",      "restrict", "NULL",   "int16_t",  "stdin",   "bool",         "true",
        "class",  "and", "xor_eq",    "nullptr",  "typeof", "std",      "sin",     "y1",           "errno",
        "assert", "EOF", "INT16_MAX", "size_t",   "linux",  "char16_t", "wchar_t", "static_assert"}) {
    expect_name_refused(name, kStandard);
  }
  for (const char* name : {"_Bool", "_x", "_", "a__b", "__", "x__"}) expect_name_refused(name, kReserved);
  for (const char* name : {"2taps", "a-b", "a b", "a.b"}) expect_name_refused(name, kNotIdentifier);
  expect_name_refused("caf\xc3\xa9", kNotIdentifier, "caf\\xC3\\xA9");
  // Names of the kind a filter gets pass.
  for (const char* name : {"lowpass", "lowpass_48k", "h", "fir", "taps", "coeffs", "y2", "Bool", "a_b", "x_"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(firopt::c_name_rule(name), "");
  }
}

// Every name the compilers of this machine define in the standard headers, as macros or as
// declarations that the header's array would clash with, is refused (firopt/c_names.py made the
// table from the same compilers' view; this checks that it still holds it all).
TEST(FiroptHeader, EveryStandardNameOfThisMachineIsRefused) {
  if (!have("cc") || !have("c++")) GTEST_SKIP() << "no cc or c++ here";
  struct Compiler {
    const char* command;
    bool cxx;
  };
  for (const Compiler& c : {Compiler{"cc -std=c11 -x c", false}, Compiler{"c++ -std=c++17 -x c++", true}}) {
    SCOPED_TRACE(c.command);
    std::string headers = includes(c.cxx);
    firtest::TempDir dir;
    firtest::write_file(dir.path() + "/all.h", headers);
    const firtest::RunResult macros = shell(std::string(c.command) + " -E -dM '" + dir.path() + "/all.h'");
    const firtest::RunResult text = shell(std::string(c.command) + " -E -P '" + dir.path() + "/all.h'");
    ASSERT_EQ(macros.status, 0) << macros.err;
    ASSERT_EQ(text.status, 0) << text.err;
    std::set<std::string> names;
    std::istringstream lines(macros.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("#define ", 0) == 0) names.insert(identifiers(line.substr(8)).front());
    }
    const size_t macro_count = names.size();
    // Declared names: every word of the preprocessed headers, tried as the array's name.
    std::set<std::string> words;
    for (const std::string& w : identifiers(text.out)) {
      if (names.count(w) == 0) words.insert(w);
    }
    const std::vector<std::string> tried(words.begin(), words.end());
    std::string source = headers;
    const int first = static_cast<int>(std::count(headers.begin(), headers.end(), '\n')) + 1;
    for (const std::string& w : tried) source += "static const double " + w + "[1] = {0};\n";
    firtest::write_file(dir.path() + "/tried.c", source);
    const firtest::RunResult compiled =
        shell(std::string(c.command) + " -fsyntax-only -fmax-errors=0 -w '" + dir.path() + "/tried.c'");
    std::istringstream errors(compiled.err);
    size_t declared = 0;
    for (std::string line; std::getline(errors, line);) {
      // "PATH/tried.c:LINE:COLUMN: error: ..."
      const size_t at = line.find("tried.c:");
      if (at == std::string::npos || line.find(": error") == std::string::npos) continue;
      const int k = std::atoi(line.c_str() + at + 8) - first;
      if (k >= 0 && k < static_cast<int>(tried.size()) && names.insert(tried[static_cast<size_t>(k)]).second) {
        ++declared;
      }
    }
    EXPECT_GT(macro_count, 100u);
    EXPECT_GT(declared, 300u);
    for (const std::string& name : names) {
      if (name[0] == '_' || name.find("__") != std::string::npos) continue;  // refused by rule
      EXPECT_NE(firopt::c_name_rule(name), "") << name << " is accepted";
    }
  }
}

// What firopt echoes of the command line (a name, a band, a file name, an option) comes back
// with control characters and bytes outside printable ASCII as \xNN: one line, no escape
// sequence reaching the terminal.
TEST(FiroptHeader, EchoedTextIsEscaped) {
  struct Row {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Row> rows = {
      {with(kLowpass, {"--format", "c", "--name", "a\x1b[2Jb"}), "firopt: --name a\\x1B[2Jb: " + kNotIdentifier + "\n"},
      {{"--taps", "24", "--band", "0,0.1\n,1"},
       "firopt: --band 0,0.1\\x0A,1: a band must be LO,HI,VALUE[,WEIGHT] or LO,HI,VALUE,TARGET: two finite edges, "
       "VALUE and WEIGHT as numbers or expressions in f, or in place of WEIGHT a target dev=T, ripple=R or atten=A "
       "with a finite number above 0\n"},
      {{"--taps", "24\r", "--band", "0,0.5,1"},
       "firopt: --taps 24\\x0D: the length must be a whole number from 3 to 4095, or auto\n"},
      {with(kLowpass, {"--output", "no/such\x07/t.h"}),
       "firopt: cannot write no/such\\x07/t.h: No such file or directory\n"},
      {with(kLowpass, {"--format", "c\x7f"}), "firopt: --format c\\x7F: the format must be text, csv, json or c\n"},
  };
  for (const Row& row : rows) {
    const firtest::RunResult r = firopt(row.args);
    EXPECT_EQ(r.err, row.err);
  }
  // An option not known, with a control character in it: one line, escaped.
  const firtest::RunResult r = firopt(with(kLowpass, {"--ta\x01ps"}));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find('\x01'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--ta\\x01ps"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(FiroptHeader, CType) {
  const firtest::RunResult bad = firopt(with(kLowpass, {"--format", "c", "--ctype", "long double"}));
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "firopt: --ctype long double: the C type must be double or float\n");
  const firtest::RunResult quantized =
      firopt(with(kLowpass, {"--format", "c", "--quantize", "15", "--ctype", "float"}));
  EXPECT_EQ(quantized.status, 2);
  EXPECT_EQ(quantized.out, "");
  EXPECT_EQ(quantized.err,
            "firopt: --ctype float: with --quantize the C array holds integers of the narrowest type (int16_t or "
            "int32_t)\n");
  const firtest::RunResult huge = firopt({"--taps", "3", "--band", "0,0.5,1e300", "--format", "c", "--ctype", "float"});
  EXPECT_EQ(huge.status, 1);
  EXPECT_EQ(huge.out, "");
  EXPECT_NE(huge.err.find("is beyond the range of float; use --ctype double\n"), std::string::npos) << huge.err;
}

// Quantized to nothing: a 24-tap lowpass at 1 fractional bit is all zeros. It is written, with a
// warning, and status 3.
TEST(FiroptHeader, QuantizedToZeroIsAWarning) {
  const firtest::RunResult r = firopt(with(kLowpass, {"--quantize", "1"}));
  EXPECT_EQ(r.status, 3);
  std::string zeros;
  for (int i = 0; i < 24; ++i) zeros += "0\n";
  EXPECT_EQ(r.out, zeros);
  const std::string warning =
      "firopt: warning: every coefficient rounds to 0 with --quantize: the filter written is all zeros (the "
      "largest coefficient, ";
  EXPECT_EQ(r.err.rfind(warning, 0), 0u) << r.err;
  EXPECT_NE(r.err.find("needs at least 2 fractional bits)\n"), std::string::npos) << r.err;
  const firtest::RunResult json = firopt(with(kLowpass, {"--quantize", "1", "--format", "json"}));
  EXPECT_EQ(json.status, 3);
  const Json j = Json::parse(json.out);
  ASSERT_EQ(j["warnings"].size(), 1u);
  EXPECT_EQ(("firopt: warning: " + j["warnings"][0].get<std::string>()).rfind(warning, 0), 0u);
  // One more bit keeps the largest coefficient: no warning.
  const firtest::RunResult two = firopt(with(kLowpass, {"--quantize", "2"}));
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.err, "");
}

TEST(FiroptHeader, Version) {
  for (const char* program : {FIROPT_PATH, FIRRESP_PATH}) {
    const firtest::RunResult r = firtest::run_program("", {}, 60.0, program, {"--version"});
    const std::string name = std::string(program).substr(std::string(program).rfind('/') + 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, name + " " FIRDESIGN_VERSION "\n");
    EXPECT_EQ(r.err, "");
  }
  EXPECT_STREQ(FIRDESIGN_VERSION, FIRDESIGN_PROJECT_VERSION);
}

}  // namespace
