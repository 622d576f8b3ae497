// Keyboard entry (menu choice 5) end to end: the dialogue's exact text, the ways replies may be
// typed, words that are not numbers, end of input, and the band counts the dialogue refuses or
// passes on to validation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/driver/console_text.h"
#include "tests/support/run_program.h"

namespace {

using drvtest::band_prompt;
using drvtest::edge_prompt;
using drvtest::kBanner;
using drvtest::kDiagram;
using drvtest::kExit;
using drvtest::kInstructions;
using drvtest::kMenu;
using firtest::RunResult;

using drvtest::expect_fatal;
using drvtest::kUntouched;

// The two-band lowpass used throughout: 25 taps, passband 0..0.1, stopband 0.2..0.5.
const std::string kCanonical = "5\n25 1 2 16\n0\n0.1\n0.2\n0.5\n1 1\n0 1\n";
const std::string kAnnounce4 = "Now inputting edge (corner) frequencies for 4 band edges\n";

// Its whole standard output up to the first pass number, every character written out.
const std::string kTranscript =
    "  ...   REMEZ EXCHANGE FIR FILTER DESIGN PROGRAM ... \n"
    "\n"
    "Select 1 to 5:   ---  then press ENTER\n"
    "1:  EXAMPLE1 --- LOWPASS FILTER\n"
    "2:  EXAMPLE2 --- BANDPASS FILTER\n"
    "3:  EXAMPLE3 --- DIFFERENTIATOR\n"
    "4:  EXAMPLE4 --- HILBERT TRANSFORMER\n"
    "5:  KEYBOARD --- GET INPUT PARAMETERS FROM KEYBOARD\n"
    "\n"
    "Filter types are:  1=Bandpass, 2=Differentiator, 3=Hilbert\n"
    "Input: # coeff, Filter type, # bands, Grid density\n"
    "Use tab, space, or return to separate each input ...\n"
    "\n"
    "\n"
    "Band and edge (corner) definition:\n"
    "\n"
    "Edge #:  1   2   3     4   5           6\n"
    "Band #:    1        2           3\n"
    "        |        -------\n"
    "        |       *       *\n"
    "    Mag |      *         *\n"
    "        |     *           *\n"
    "        |-----             -------------\n"
    "        |_______________________________\n"
    "                 Frequency\n"
    "Now inputting edge (corner) frequencies for 4 band edges\n"
    "Input edge frequency for edge (corner) # 1:\n"
    "Input edge frequency for edge (corner) # 2:\n"
    "Input edge frequency for edge (corner) # 3:\n"
    "Input edge frequency for edge (corner) # 4:\n"
    "Input gain, weight of band # 1:\n"
    "Input gain, weight of band # 2:\n"
    "#coeff = 25\n"
    "Type = 1\n"
    "#bands =  2\n"
    "Grid = 16\n"
    "E[1] = 0.00\n"
    "E[2] = 0.10\n"
    "E[3] = 0.20\n"
    "E[4] = 0.50\n"
    "Gain, wt[1] = 1.00  1.00\n"
    "Gain, wt[2] = 0.00  1.00\n"
    "\n"
    "Iteration 1";

TEST(KeyboardDialogue, ExactTranscript) {
  const RunResult r = firtest::run_program(kCanonical);
  EXPECT_EQ(r.out.substr(0, kTranscript.size()), kTranscript);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The pieces the other tests build their expectations from say the same.
  EXPECT_EQ(kTranscript.substr(0, kBanner.size() + kMenu.size() + drvtest::dialogue(2).size()),
            kBanner + kMenu + drvtest::dialogue(2));
}

// The same values, however they are laid out or spelled, give the same run.
TEST(KeyboardDialogue, LayoutOfRepliesDoesNotMatter) {
  const RunResult ref = firtest::run_program(kCanonical);
  ASSERT_EQ(ref.status, 0);
  ASSERT_TRUE(ref.has_file("impulse.rmz"));
  const std::vector<std::string> inputs = {
      "5 25 1 2 16 0 0.1 0.2 0.5 1 1 0 1",
      "5\t25\t1\t2\t16\t0\t0.1\t0.2\t0.5\t1\t1\t0\t1\n",
      "5\n25\n1\n2\n16\n0\n0.1\n0.2\n0.5\n1\n1\n0\n1\n",
      "5\n25 1 2 16\n0\n0.1\n0.2\n0.5\n1\n1\n0\n1\n",  // gain and weight on two lines
      "5\n25 1 2 16\n0 0.1 0.2 0.5\n1 1\n0 1\n",       // all edges typed ahead
      "5\n25 1 2 16 0 0.1 0.2 0.5 1 1 0 1\n",          // everything typed ahead
      "5\r\n25 1 2 16\r\n0\r\n0.1\r\n0.2\r\n0.5\r\n1 1\r\n0 1\r\n",
      "\n\n  5\n\n   25  1\t 2 \v16\f\n\n0\n\n.1\n",  // cut here, continued below
      "5\n+25 +1 +2 +16\n+0 1e-1 .2 5E-1\n1. 1.000\n0.0 10e-1\n",
  };
  std::vector<std::string> all = inputs;
  all[7] += "2e-1 0.50\n\n1 1 0 1\n";
  for (const std::string& input : all) {
    SCOPED_TRACE("input \"" + input + "\"");
    const RunResult r = firtest::run_program(input);
    EXPECT_EQ(r.out, ref.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.file("impulse.rmz"), ref.file("impulse.rmz"));
  }
}

// A word that is not a number is reported, cut to 32 bytes (and at a NUL byte), and the same
// value is read again without a new prompt; the values read are those of the canonical run.
TEST(KeyboardDialogue, WordsThatAreNotNumbers) {
  const RunResult ref = firtest::run_program(kCanonical);
  ASSERT_EQ(ref.status, 0);
  const std::string head = kBanner + kMenu + drvtest::dialogue(2);
  ASSERT_EQ(ref.out.compare(0, head.size(), head), 0);
  const std::string tail = ref.out.substr(head.size());  // echo, iteration and report

  const std::string edges = kAnnounce4 + edge_prompt(1) + edge_prompt(2) + edge_prompt(3) + edge_prompt(4);
  const std::string x32(32, 'x');
  struct Row {
    std::string input;
    std::string dialogue;
  };
  const std::vector<Row> rows = {
      {"5\n25 x 1 2 16\n0 0.1 abc 0.2 0.5\n1 one 1\n0 1\n",
       kInstructions + "Not a number: x\n" + kDiagram + kAnnounce4 + edge_prompt(1) + edge_prompt(2) + edge_prompt(3) +
           "Not a number: abc\n" + edge_prompt(4) + band_prompt(1) + "Not a number: one\n" + "\n" + band_prompt(2) +
           "\n"},
      // The rest of the menu's word is the first reply of the dialogue.
      {"5abc 25 1 2 16 0 0.1 0.2 0.5 1 1 nan -inf 0x1 infinity 1",
       kInstructions + "Not a number: abc\n" + kDiagram + edges + band_prompt(1) + "\n" + band_prompt(2) +
           "Not a number: nan\nNot a number: -inf\n" + "Not a number: x1\nNot a number: infinity\n" + "\n"},
      {"5 25 1 2 16 0 " + std::string(40, 'x') + " 0.1 0.2 0.5 1 1 0 " + std::string("ab\0cd", 5) + " 1",
       kInstructions + kDiagram + kAnnounce4 + edge_prompt(1) + edge_prompt(2) + "Not a number: " + x32 + "\n" +
           edge_prompt(3) + edge_prompt(4) + band_prompt(1) + "\n" + band_prompt(2) + "Not a number: ab\n" + "\n"},
      {"5 + - 25 1 2 16 0 0.1 0.2 . 0.5 1 1 0 1",
       kInstructions + "Not a number: +\nNot a number: -\n" + kDiagram + kAnnounce4 + edge_prompt(1) + edge_prompt(2) +
           edge_prompt(3) + edge_prompt(4) + "Not a number: .\n" + band_prompt(1) + "\n" + band_prompt(2) + "\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    const RunResult r = firtest::run_program(row.input);
    EXPECT_EQ(r.out, kBanner + kMenu + row.dialogue + tail);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.file("impulse.rmz"), ref.file("impulse.rmz"));
  }
}

// End of input before any reply of the dialogue: the run stops where it waits, with nothing
// more printed than the prompts so far.
TEST(KeyboardDialogue, EndOfInputAtEveryReply) {
  const std::vector<std::string> replies = {"5", "25", "1", "2", "16", "0", "0.1", "0.2", "0.5", "1", "1", "0", "1"};
  // What is printed before reply k (0-based) is read.
  auto printed_before = [](size_t k) {
    std::string s = kBanner + kMenu + kInstructions;
    if (k < 5) return s;
    s += kDiagram + kAnnounce4;
    for (size_t i = 1; i <= 4 && i + 4 <= k; ++i) s += edge_prompt(static_cast<int>(i));
    if (k < 9) return s;
    s += band_prompt(1);
    if (k < 11) return s;
    return s + "\n" + band_prompt(2);
  };
  const std::string end = "Error: end of input\n" + kExit;
  for (size_t k = 1; k < replies.size(); ++k) {
    std::string input;
    for (size_t j = 0; j < k; ++j) input += replies[j] + (j % 3 == 2 ? "\n" : " ");
    expect_fatal(input, printed_before(k) + end);
  }
  // A refused word at the end, and a length the validation would refuse: the dialogue still
  // asks on and meets the end first.
  expect_fatal("5 25 1 2 16 0 0.1 0.2 0.5 1 1 0 junk\n", printed_before(12) + "Not a number: junk\n" + end);
  expect_fatal("5 500 1 2 16 0 0.1", printed_before(7) + end);
}

// Band counts: more than 10 stops right after the four integers; 10 is asked in full; a count
// below 1 asks nothing, is echoed as 1 with band 1 all zero, and the grid construction
// refuses it.
TEST(KeyboardDialogue, BandCounts) {
  const std::string rest = " 0 0.1 0.2 0.5 1 1 0 1\n";
  for (const char* nbands : {"11", "12", "99999999999"}) {
    expect_fatal(std::string("5\n25 1 ") + nbands + " 16\n" + rest,
                 kBanner + kMenu + kInstructions + "Error: # bands > 10\n" + kExit);
  }

  const std::string zero_band_echo =
      "#coeff = 24\nType = 1\n#bands =  1\nGrid = 16\n"
      "E[1] = 0.00\nE[2] = 0.00\nGain, wt[1] = 0.00  0.00\n\n"
      "Error: too few grid points\n" +
      kExit;
  struct Row {
    std::string nbands;
    std::string announced;
  };
  const std::vector<Row> rows = {{"0", "0"}, {"-1", "-2"}, {"-3", "-6"}, {"-99999999999", "-4294967296"}};
  for (const Row& row : rows) {
    // Numbers typed after the four integers are never asked for.
    expect_fatal("5\n24 1 " + row.nbands + " 16\n" + rest, kBanner + kMenu + kInstructions + kDiagram +
                                                               "Now inputting edge (corner) frequencies for " +
                                                               row.announced + " band edges\n" + zero_band_echo);
  }

  // Ten bands: twenty edges and ten band questions, then the run goes on.
  std::vector<firtest::BandValues> ten;
  for (int b = 0; b < 10; ++b) ten.push_back({0.05 * b, 0.05 * b + 0.03, b % 2 == 0 ? 1.0 : 0.0, 1.0});
  const RunResult r = firtest::run_program(drvtest::typed(100, 1, 16, ten));
  const std::string head = kBanner + kMenu + drvtest::dialogue(10) + drvtest::echo(100, 1, 10, 16, ten);
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_NE(r.out.find("Now inputting edge (corner) frequencies for 20 band edges\n"), std::string::npos);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.has_file("impulse.rmz"));
}

}  // namespace
