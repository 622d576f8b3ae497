// fir::Reader on its own: integer and real replies read from a file, one table row per input.
// A row lists every read made on the input in turn and what each one must give, so what a
// number leaves behind is seen by the read that follows it.
#include "driver/reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fir::Reader;

// A temporary file holding `content` (NUL bytes included), positioned at its start.
class InputFile {
 public:
  explicit InputFile(const std::string& content) : f_(std::tmpfile()) {
    if (f_ != nullptr) {
      std::fwrite(content.data(), 1, content.size(), f_);
      std::rewind(f_);
    }
  }
  ~InputFile() {
    if (f_ != nullptr) std::fclose(f_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  std::FILE* get() const { return f_; }

 private:
  std::FILE* f_;
};

const char* status_name(Reader::Status s) {
  switch (s) {
    case Reader::kNumber: return "number";
    case Reader::kNotNumber: return "not a number";
    case Reader::kEnd: return "end of input";
  }
  return "?";
}

// One read: integer or real, and its expected outcome.
struct Step {
  enum Kind { kInt, kReal } kind;
  Reader::Status status;
  double value;          // expected value (an int for kInt), compared exactly
  std::string rejected;  // expected rejected() text for kNotNumber
};

Step I(double v) { return {Step::kInt, Reader::kNumber, v, ""}; }
Step R(double v) { return {Step::kReal, Reader::kNumber, v, ""}; }
Step NI(const std::string& word) { return {Step::kInt, Reader::kNotNumber, 0, word}; }
Step NR(const std::string& word) { return {Step::kReal, Reader::kNotNumber, 0, word}; }
Step EI() { return {Step::kInt, Reader::kEnd, 0, ""}; }
Step ER() { return {Step::kReal, Reader::kEnd, 0, ""}; }

struct Case {
  std::string input;
  std::vector<Step> steps;
};

void run_case(const Case& c) {
  InputFile file(c.input);
  ASSERT_NE(file.get(), nullptr);
  Reader in(file.get(), nullptr);
  for (size_t k = 0; k < c.steps.size(); ++k) {
    const Step& s = c.steps[k];
    SCOPED_TRACE(testing::Message() << "read #" << k + 1 << " of input \"" << c.input << "\"");
    double got = 0;
    Reader::Status st;
    if (s.kind == Step::kInt) {
      int v = -12345;
      st = in.read_int(v);
      got = v;
    } else {
      double v = -12345.0;
      st = in.read_real(v);
      got = v;
    }
    ASSERT_EQ(st, s.status) << "got " << status_name(st) << ", expected " << status_name(s.status);
    if (st == Reader::kNumber) {
      // Exact: the value must be the nearest double (bit for bit, sign of zero included).
      EXPECT_EQ(std::memcmp(&got, &s.value, sizeof got), 0)
          << "value " << testing::PrintToString(got) << " expected " << testing::PrintToString(s.value);
    }
    if (st == Reader::kNotNumber) {
      EXPECT_STREQ(in.rejected(), s.rejected.c_str());
    }
  }
}

TEST(ReaderInt, Table) {
  const std::string ws = " \t\n\r\v\f";
  const std::vector<Case> cases = {
      {"42", {I(42), EI(), EI()}},
      {ws + ws + "-17" + ws, {I(-17), EI()}},
      {"+8\n", {I(8), EI()}},
      {"007 -0", {I(7), I(0), EI()}},
      // The number ends at the first non-digit; the rest stays for the next read.
      {"12abc 7", {I(12), NI("abc"), I(7), EI()}},
      {"12-5", {I(12), I(-5), EI()}},
      {"3.7", {I(3), NI(".7"), EI()}},
      {"3.75", {I(3), R(0.75), EI()}},
      // Saturation at the limits of a 32-bit int.
      {"2147483647 -2147483648", {I(INT_MAX), I(INT_MIN), EI()}},
      {"2147483648 -2147483649", {I(INT_MAX), I(INT_MIN), EI()}},
      {"99999999999 -99999999999", {I(INT_MAX), I(INT_MIN), EI()}},
      {"-99999999999999999999999999999999999999 5", {I(INT_MIN), I(5), EI()}},
      {"0000000000000000000000000000000000000000000012", {I(12), EI()}},
      // A sign alone, or a sign not followed by a digit, is no number; the word goes whole.
      {"+", {NI("+"), EI()}},
      {"-", {NI("-"), EI()}},
      {"- 5", {NI("-"), I(5), EI()}},
      {"+-3 4", {NI("+-3"), I(4), EI()}},
      {"--3", {NI("--3"), EI()}},
      {"abc def\t3", {NI("abc"), NI("def"), I(3), EI()}},
      {"x1 2", {NI("x1"), I(2)}},
      {"", {EI(), EI()}},
      {ws + ws, {EI()}},
      {"abc", {NI("abc"), EI()}},
  };
  for (const auto& c : cases) run_case(c);
}

TEST(ReaderReal, Table) {
  const std::string digits400(400, '0');
  const std::vector<Case> cases = {
      {"0.1", {R(0.1), ER()}},
      {"\t\n  -2.5\n", {R(-2.5), ER()}},
      {"+2.25E2", {R(225.0), ER()}},
      {"7", {R(7.0), ER()}},
      {".5", {R(0.5), ER()}},
      {"5.", {R(5.0), ER()}},
      {"1.e2", {R(100.0), ER()}},
      {"-.5e-3", {R(-.5e-3), ER()}},
      {"-0", {R(-0.0), ER()}},
      // An exponent without digits is not part of the number: 'e' and its sign stay behind.
      {"1.5e", {R(1.5), NR("e"), ER()}},
      {"1e+", {R(1.0), NR("e+"), ER()}},
      {"1e-x 2", {R(1.0), NR("e-x"), R(2.0), ER()}},
      {"2E+7", {R(2e7), ER()}},
      {"1e5e5", {R(1e5), NR("e5"), ER()}},
      {"5,5", {R(5.0), NR(",5"), ER()}},
      {"1.2.3", {R(1.2), R(0.3), ER()}},
      {"1e2.5", {R(100.0), R(0.5), ER()}},
      // Non-finite and hexadecimal spellings are not numbers.
      {"nan 1", {NR("nan"), R(1.0), ER()}},
      {"NaN", {NR("NaN"), ER()}},
      {"inf", {NR("inf"), ER()}},
      {"-inf", {NR("-inf"), ER()}},
      {"infinity 3", {NR("infinity"), R(3.0), ER()}},
      {"0x1p3", {R(0.0), NR("x1p3"), ER()}},
      // A point needs a digit on one side.
      {".", {NR("."), ER()}},
      {". 5", {NR("."), R(5.0), ER()}},
      {"-.", {NR("-."), ER()}},
      {"+.e1", {NR("+.e1"), ER()}},
      {"e5", {NR("e5"), ER()}},
      // The nearest double, ties to even, and long spellings.
      {"9007199254740993", {R(9007199254740992.0), ER()}},
      {"9007199254740995", {R(9007199254740996.0), ER()}},
      {"2.2250738585072011e-308", {R(2.2250738585072011e-308), ER()}},
      {"0.30000000000000004", {R(0.30000000000000004), ER()}},
      {"1" + digits400 + "e-400", {R(1.0), ER()}},
      {"0." + digits400 + "1e401", {R(1.0), ER()}},
      {"4.9e-324", {R(4.9e-324), ER()}},
      {"1e-400", {R(0.0), ER()}},
      // Beyond the double range: the largest finite double of that sign.
      {"1e400", {R(DBL_MAX), ER()}},
      {"-1e400", {R(-DBL_MAX), ER()}},
      {"1e99999999999999999999", {R(DBL_MAX), ER()}},
      {"1" + digits400, {R(DBL_MAX), ER()}},
      {"", {ER(), ER()}},
  };
  for (const auto& c : cases) run_case(c);
}

// The refused word is discarded whole, but only its first 32 bytes are kept, and a NUL byte
// inside it ends the text as %s would print it.
TEST(ReaderRejected, CutTo32BytesAndAtNul) {
  const std::string forty(40, 'x');
  const std::string w32 = "-" + std::string(31, 'q');
  const std::vector<Case> cases = {
      {forty + " 6", {NR(std::string(32, 'x')), R(6.0), ER()}},
      {forty + " 6", {NI(std::string(32, 'x')), I(6), EI()}},
      {"-" + std::string(45, 'q') + " 6", {NR(w32), R(6.0)}},
      {"+" + std::string(45, 'z') + "\t6", {NI("+" + std::string(31, 'z')), I(6)}},
      {std::string(32, 'y') + " 6", {NR(std::string(32, 'y')), R(6.0)}},
      {std::string("ab\0cd 6", 7), {NR("ab"), R(6.0), ER()}},
      {std::string("ab\0cd 6", 7), {NI("ab"), I(6), EI()}},
      {std::string("\0x 6", 4), {NR(""), R(6.0)}},
      // The refused text of a later word replaces that of an earlier, longer one.
      {forty + " ab 6", {NR(std::string(32, 'x')), NR("ab"), R(6.0)}},
  };
  for (const auto& c : cases) run_case(c);
}

// The flush stream is written out before the read waits, so a prompt is visible first.
TEST(ReaderFlush, FlushesBeforeEveryRead) {
  InputFile input("1 2.5");
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  static char buffer[4096];
  ASSERT_EQ(std::setvbuf(out, buffer, _IOFBF, sizeof buffer), 0);
  auto on_disk = [&] {
    char b[64] = {};
    const ssize_t n = pread(fileno(out), b, sizeof b - 1, 0);
    return std::string(b, n > 0 ? static_cast<size_t>(n) : 0);
  };
  Reader in(input.get(), out);
  std::fputs("first:", out);
  ASSERT_EQ(on_disk(), "");  // still in the buffer
  int i = 0;
  ASSERT_EQ(in.read_int(i), Reader::kNumber);
  EXPECT_EQ(on_disk(), "first:");
  std::fputs("second:", out);
  double d = 0;
  ASSERT_EQ(in.read_real(d), Reader::kNumber);
  EXPECT_EQ(on_disk(), "first:second:");
  std::fputs("third:", out);
  ASSERT_EQ(in.read_real(d), Reader::kEnd);
  EXPECT_EQ(on_disk(), "first:second:third:");
  std::fclose(out);
}

}  // namespace
