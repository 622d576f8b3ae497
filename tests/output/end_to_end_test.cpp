// Whole runs of firdesign, from the menu reply to the last byte of impulse.rmz.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/small_file_system.h"

namespace {

using firtest::run_program;
using firtest::RunResult;
using firtest::test_data;

// Position of the first differing byte, with a little context, for a readable failure.
std::string first_difference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "identical";
  std::ostringstream s;
  s << "first difference at byte " << i << " (sizes " << a.size() << " and " << b.size() << "): [" << a.substr(i, 40)
    << "] vs [" << b.substr(i, 40) << "]";
  return s.str();
}

TEST(OutputEndToEnd, MenuExamplesMatchTheirReferenceOutputAndFile) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("example " + std::to_string(n));
    const RunResult r = run_program(std::to_string(n) + "\n");
    const std::string out = test_data("example" + std::to_string(n) + ".out");
    const std::string rmz = test_data("example" + std::to_string(n) + ".rmz");
    ASSERT_FALSE(out.empty());
    ASSERT_FALSE(rmz.empty());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == out) << first_difference(r.out, out);
    EXPECT_TRUE(r.file("impulse.rmz") == rmz) << first_difference(r.file("impulse.rmz"), rmz);
  }
}

// A band of weight -0, which the console lets pass as a weight of 0 (a negative one it refuses),
// has the deviation -inf and no decibels: the console prints the NaN as "nan", never "-nan",
// however the C library is linked.
TEST(OutputEndToEnd, DeviationInDecibelsOfAWeightOfMinusZeroIsNan) {
  struct Case {
    const char* weight;
    const char* line;  // the whole "DEVIATION IN DB" row
  };
  // A weight of -1 is refused after the echo (driver/refusals_test.cpp); -0 is a weight of 0.
  for (const Case& c : {Case{"-0", " DEVIATION IN DB  -260.63576196            nan\n"}}) {
    SCOPED_TRACE(std::string("weight ") + c.weight);
    const RunResult r = run_program(std::string("5\n22 1 2 20\n0 0.168 0.44 0.46\n1 0.1 0.33 ") + c.weight + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::size_t at = r.out.find(" DEVIATION IN DB");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at, r.out.find('\n', at) + 1 - at), c.line);
  }
}

// Splits the file into its values, checking the layout on the way: each value is a "%f"
// fixed-point number (or the text "0.0"), followed by one space and optionally CR LF; nothing
// else may appear. Returns false (with `why`) on the first byte that does not fit.
bool parse_values(const std::string& file, std::vector<std::string>& values, std::string& why) {
  std::size_t i = 0;
  while (i < file.size()) {
    const std::size_t start = i;
    if (file[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < file.size() && file[i] >= '0' && file[i] <= '9') ++i;
    if (i == digits || i >= file.size() || file[i] != '.') {
      why = "no number at byte " + std::to_string(start);
      return false;
    }
    ++i;
    const std::size_t fraction = i;
    while (i < file.size() && file[i] >= '0' && file[i] <= '9') ++i;
    const std::string value = file.substr(start, i - start);
    if (i - fraction != 6 && value != "0.0") {
      why = "not six decimals: " + value;
      return false;
    }
    if (i >= file.size() || file[i] != ' ') {
      why = "no space after " + value;
      return false;
    }
    ++i;
    values.push_back(value);
    if (file.compare(i, 2, "\r\n") == 0) i += 2;
  }
  return true;
}

std::string negated(const std::string& v) { return v[0] == '-' ? v.substr(1) : "-" + v; }

// Every length and type on a band layout that every length can design: the file holds nfilt
// values, mirrored by the symmetry of the type.
TEST(OutputEndToEnd, EveryLengthAndTypeWritesAMirroredFileOfNfiltValues) {
  struct Layout {
    int jtype;
    const char* bands;  // nbands, then edges, then value and weight per band
  };
  const Layout layouts[] = {
      {1, "2 16\n0 0.1 0.2 0.5\n1 1\n0 1\n"},  // lowpass
      {2, "1 16\n0 0.5\n1 1\n"},               // differentiator
      {3, "1 16\n0.05 0.45\n1 1\n"},           // Hilbert transformer
  };
  for (const Layout& layout : layouts) {
    for (int nfilt = 3; nfilt <= 128; ++nfilt) {
      SCOPED_TRACE("nfilt " + std::to_string(nfilt) + ", type " + std::to_string(layout.jtype));
      const RunResult r =
          run_program("5\n" + std::to_string(nfilt) + " " + std::to_string(layout.jtype) + " " + layout.bands);
      ASSERT_EQ(r.status, 0) << r.out;
      ASSERT_EQ(r.err, "");
      std::vector<std::string> v;
      std::string why;
      ASSERT_TRUE(parse_values(r.file("impulse.rmz"), v, why)) << why;
      ASSERT_EQ(v.size(), static_cast<std::size_t>(nfilt));
      const bool antisymmetric = layout.jtype != 1;
      for (int j = 1; j <= nfilt; ++j) {
        const std::string& a = v[j - 1];
        const std::string& mirror = v[nfilt - j];
        if (antisymmetric && nfilt % 2 == 1 && 2 * j == nfilt + 1) {
          ASSERT_EQ(a, "0.0") << "centre";
        } else {
          ASSERT_NE(a, "0.0") << "position " << j;
          ASSERT_EQ(mirror, antisymmetric ? negated(a) : a) << "positions " << j << " and " << nfilt + 1 - j;
        }
      }
    }
  }
}

// Example 1 is the run of every fault test; its report comes before the file is opened.
TEST(OutputEndToEnd, ExistingFileIsReplacedWhateverItHeld) {
  const std::string rmz = test_data("example1.rmz");
  const std::string junk(3 * rmz.size(), 'x');
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only file" : "writable file");
    const RunResult r = run_program("1\n", [&](const std::string& dir) {
      const std::string path = dir + "/impulse.rmz";
      firtest::write_file(path, junk);
      if (read_only) chmod(path.c_str(), 0444);
    });
    EXPECT_EQ(r.err, "");
    if (read_only && geteuid() != 0) {
      // Outside the superuser the permission holds: the open fails and the junk stays.
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, test_data("example1.out") + "Cannot open file impulse.rmz\n");
      EXPECT_EQ(r.file("impulse.rmz"), junk);
    } else {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, test_data("example1.out"));
      EXPECT_TRUE(r.file("impulse.rmz") == rmz) << first_difference(r.file("impulse.rmz"), rmz);
    }
  }
}

TEST(OutputEndToEnd, FileThatCannotBeOpenedEndsWithStatus1AfterTheReport) {
  const RunResult r = run_program("1\n", [](const std::string& dir) { mkdir((dir + "/impulse.rmz").c_str(), 0755); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, test_data("example1.out") + "Cannot open file impulse.rmz\n");
  struct stat st;
  ASSERT_EQ(stat(r.path("impulse.rmz").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(OutputEndToEnd, FileThatCannotBeWrittenEndsWithStatus255) {
  const RunResult r = run_program(
      "1\n", [](const std::string& dir) { ASSERT_EQ(symlink("/dev/full", (dir + "/impulse.rmz").c_str()), 0); });
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, test_data("example1.out") + "Cannot write file impulse.rmz\n");
}

// A link named impulse.rmz is written through: the link stays and the file it names gets the
// new content (a relative link is read from its own folder).
TEST(OutputEndToEnd, LinkIsWrittenThrough) {
  const RunResult r = run_program("1\n", [](const std::string& dir) {
    ASSERT_EQ(mkdir((dir + "/keep").c_str(), 0755), 0);
    firtest::write_file(dir + "/keep/design.rmz", "old\r\n");
    ASSERT_EQ(symlink("keep/design.rmz", (dir + "/impulse.rmz").c_str()), 0);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, test_data("example1.out"));
  struct stat st;
  ASSERT_EQ(lstat(r.path("impulse.rmz").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(r.file("keep/design.rmz"), test_data("example1.rmz"));
}

// On a full file system the new file cannot be written; the old one must survive whole, and no
// temporary file may be left. The file system is filled so that the new file (a 128-tap design,
// two blocks) would not fit even in the block the old file frees.
TEST(OutputEndToEnd, FullFileSystemKeepsThePreviousFile) {
  firtest::TempDir dir;
  firtest::SmallFileSystem fs(dir.path());
  if (!fs.mounted()) GTEST_SKIP() << "cannot mount a loop file system here (needs root and loop devices)";
  const std::string old = "a previous design\r\n";
  firtest::write_file(fs.path() + "/impulse.rmz", old);
  fs.fill();
  const RunResult r = run_program("5\n128 1 2 16\n0 0.1 0.2 0.5\n1 1\n0 1\n", {}, 60.0, "/bin/sh",
                                  {"-c", "cd '" + fs.path() + "' && exec " FIRDESIGN_PATH});
  EXPECT_EQ(r.status, 255);
  const std::string tail = "Cannot write file impulse.rmz\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(firtest::read_file(fs.path() + "/impulse.rmz"), old);
  EXPECT_EQ(fs.names(), (std::vector<std::string>{"fill", "impulse.rmz", "lost+found"}));
}

// Standard output that cannot be written loses the report: a message on standard error and
// status 1, whether the run completed or stopped on a fatal error.
TEST(OutputEndToEnd, UnwritableStandardOutputIsAnError) {
  struct Case {
    const char* input;
    int status_if_written;
  };
  for (const Case& c : {Case{"1\n", 0}, Case{"7\n", 1}, Case{"5\n2 1 1 16\n", 1}}) {
    SCOPED_TRACE(c.input);
    for (const char* redirect : {"> /dev/full", ">&-"}) {
      SCOPED_TRACE(redirect);
      const RunResult r =
          run_program(c.input, {}, 60.0, "/bin/sh", {"-c", std::string("exec " FIRDESIGN_PATH " ") + redirect});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Cannot write standard output\n");
    }
    EXPECT_EQ(run_program(c.input).status, c.status_if_written);
  }
}

}  // namespace
