// The console's refusals of nonsense, end to end: a typed design whose
// result would be plainly wrong stops right after the echo, through the fatal exit, with the
// exact text, status 1, nothing designed and impulse.rmz untouched. What stays allowed still
// designs. And a report that cannot be written leaves the previous impulse.rmz in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/driver/console_text.h"
#include "tests/support/run_program.h"

namespace {

using drvtest::expect_fatal;
using drvtest::kBanner;
using drvtest::kExit;
using drvtest::kMenu;
using firtest::BandValues;
using firtest::RunResult;

const std::string kOutside = "Error: band edge outside 0 to 0.5\n";
const std::string kOrder = "Error: band edges out of order\n";
const std::string kWeight = "Error: negative band weight\n";

struct Row {
  const char* name;
  int nfilt;
  std::string jtype;  // as typed
  int jtype_value;    // as echoed
  std::vector<BandValues> bands;
  std::string message;  // between the echo and the exit line
};

const std::vector<BandValues> kLowpass = {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.5, 0.0, 1.0}};

std::string type_text(int jtype) { return drvtest::fmt("Filter type = %lld not valid\n\n", jtype); }

const std::vector<Row> kRows = {
    {"type 4", 24, "4", 4, kLowpass, type_text(4)},
    {"type 5", 24, "5", 5, kLowpass, type_text(5)},
    {"type -1", 24, "-1", -1, kLowpass, type_text(-1)},
    {"type saturated", 24, "99999999999", 2147483647, kLowpass, type_text(2147483647)},
    {"type -32768", 24, "-32768", -32768, kLowpass, type_text(-32768)},
    {"edge 0.7", 24, "1", 1, {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.7, 0.0, 1.0}}, kOutside},
    {"edge just above 0.5", 24, "1", 1, {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.50000000000000011, 0.0, 1.0}}, kOutside},
    {"negative edge", 24, "1", 1, {{-0.1, 0.1, 1.0, 1.0}, {0.2, 0.5, 0.0, 1.0}}, kOutside},
    {"edges in Hz", 24, "1", 1, {{0.0, 4000.0, 1.0, 1.0}, {6000.0, 24000.0, 0.0, 1.0}}, kOutside},
    {"huge edge", 24, "2", 2, {{0.0, 1e30, 1.0, 1.0}}, kOutside},
    {"band upside down", 24, "1", 1, {{0.0, 0.1, 1.0, 1.0}, {0.4, 0.3, 0.0, 1.0}}, kOrder},
    {"overlapping bands", 24, "1", 1, {{0.0, 0.25, 1.0, 1.0}, {0.2, 0.5, 0.0, 1.0}}, kOrder},
    {"bands in reverse", 24, "1", 1, {{0.2, 0.5, 0.0, 1.0}, {0.0, 0.1, 1.0, 1.0}}, kOrder},
    {"Hilbert upside down", 31, "3", 3, {{0.45, 0.05, 1.0, 1.0}}, kOrder},
    {"negative weight", 24, "1", 1, {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.5, 0.0, -1.0}}, kWeight},
    {"tiny negative weight", 32, "2", 2, {{0.0, 0.5, 1.0, -1e-300}}, kWeight},
    // In this order: type, then edges outside, then order, then weights.
    {"type before edges", 24, "4", 4, {{0.0, 0.7, 1.0, -1.0}, {0.6, 0.5, 0.0, 1.0}}, type_text(4)},
    {"outside before order", 24, "1", 1, {{0.3, 0.2, 1.0, 1.0}, {0.4, 0.7, 0.0, 1.0}}, kOutside},
    {"order before weight", 24, "1", 1, {{0.3, 0.2, 1.0, -1.0}, {0.4, 0.5, 0.0, 1.0}}, kOrder},
};

TEST(Refusals, ExactTextAfterTheEchoAndFileUntouched) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    std::string input = drvtest::typed(row.nfilt, 1, 16, row.bands);
    const std::string typed_head = "5\n" + std::to_string(row.nfilt) + " 1 ";
    ASSERT_EQ(input.compare(0, typed_head.size(), typed_head), 0);
    input.replace(typed_head.size() - 2, 1, row.jtype);
    const int nbands = static_cast<int>(row.bands.size());
    expect_fatal(input, kBanner + kMenu + drvtest::dialogue(nbands) +
                            drvtest::echo(row.nfilt, row.jtype_value, nbands, 16, row.bands) + row.message + kExit);
  }
}

// Into an empty folder a refused design creates no file.
TEST(Refusals, NoFileIsCreated) {
  const RunResult r = firtest::run_program(drvtest::typed(24, 1, 16, {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.7, 0.0, 1.0}}));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.has_file("impulse.rmz"));
}

// Equal edges (touching bands, a band of zero width), edges at exactly 0 and 0.5 and a weight
// of 0 are not refused: the run goes on past the echo to the design.
TEST(Refusals, WhatStaysAllowed) {
  struct Allowed {
    const char* name;
    int nfilt;
    int jtype;
    std::vector<BandValues> bands;
  };
  const std::vector<Allowed> rows = {
      {"touching bands", 31, 1, {{0.0, 0.2, 1.0, 1.0}, {0.2, 0.5, 1.0, 1.0}}},
      {"band of zero width", 31, 1, {{0.0, 0.1, 1.0, 1.0}, {0.25, 0.25, 0.5, 1.0}, {0.4, 0.5, 0.0, 1.0}}},
      {"weight 0", 31, 1, {{0.0, 0.1, 1.0, 1.0}, {0.11, 0.14, 0.5, 0.0}, {0.15, 0.5, 0.0, 1.0}}},
      {"weight -0", 31, 1, {{0.0, 0.1, 1.0, 1.0}, {0.11, 0.14, 0.5, -0.0}, {0.15, 0.5, 0.0, 1.0}}},
      {"whole band, differentiator", 32, 2, {{0.0, 0.5, 1.0, 1.0}}},
      {"Hilbert to 0.5", 30, 3, {{0.05, 0.5, 1.0, 1.0}}},
  };
  for (const Allowed& row : rows) {
    SCOPED_TRACE(row.name);
    const int nbands = static_cast<int>(row.bands.size());
    const RunResult r = firtest::run_program(drvtest::typed(row.nfilt, row.jtype, 16, row.bands));
    const std::string head = kBanner + kMenu + drvtest::dialogue(nbands) +
                             drvtest::echo(row.nfilt, row.jtype, nbands, 16, row.bands) + "Iteration ";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.has_file("impulse.rmz"));
  }
}

// A report that cannot be written (a full device, a closed descriptor) is found before the file
// is replaced: "Cannot write standard output", status 1, and the previous impulse.rmz kept,
// with no temporary file left beside it.
TEST(Refusals, LostReportKeepsThePreviousFile) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  for (const char* input : {"1\n", "4\n", "5\n25 1 2 16\n0 0.1 0.2 0.5\n1 1\n0 1\n"}) {
    for (const char* redirect : {"> /dev/full", ">&-"}) {
      SCOPED_TRACE(std::string(input) + redirect);
      const RunResult r = firtest::run_program(
          input, [](const std::string& dir) { firtest::write_file(dir + "/impulse.rmz", drvtest::kUntouched); }, 60.0,
          "/bin/sh", {"-c", std::string("exec " FIRDESIGN_PATH " ") + redirect});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Cannot write standard output\n");
      EXPECT_EQ(r.file("impulse.rmz"), drvtest::kUntouched);
      const RunResult listing = firtest::run_program("", {}, 60.0, "/bin/ls", {"-A", r.dir->path()});
      EXPECT_EQ(listing.out, "impulse.rmz\n");
    }
  }
}

}  // namespace
