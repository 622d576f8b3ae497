// The option a mistyped one resembles: a table of near misses with the name suggested, and of
// far misses and ambiguous words with none.
#include "cli/suggestion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kFiropt = {"--help",     "--version", "--taps",   "--type",   "--band",
                                          "--grid",     "--fs",      "--format", "--output", "--name",
                                          "--quantize", "--classic", "--ctype"};
const std::vector<std::string> kFirresp = {"--help", "--version", "--design", "--report",
                                           "--svg",  "--csv",     "--points", "--json"};

struct Miss {
  const char* typed;
  const std::vector<std::string>* names;
  const char* suggested;  // "" for none
};

class Suggestion : public ::testing::TestWithParam<Miss> {};

void PrintTo(const Miss& m, std::ostream* os) { *os << m.typed; }

TEST_P(Suggestion, NamesTheOptionItResembles) {
  const Miss& m = GetParam();
  EXPECT_EQ(cli::closest_name(m.typed, *m.names), m.suggested) << m.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Suggestion,
    ::testing::Values(
        // A beginning of one name only.
        Miss{"--tap", &kFiropt, "--taps"}, Miss{"--quant", &kFiropt, "--quantize"},
        Miss{"--rep", &kFirresp, "--report"}, Miss{"--ver", &kFirresp, "--version"},
        // One edit: a letter left out, added, replaced, two swapped; the case of letters, one dash.
        Miss{"--grd", &kFiropt, "--grid"}, Miss{"--tapss", &kFiropt, "--taps"}, Miss{"--bend", &kFiropt, "--band"},
        Miss{"--tpye", &kFiropt, "--type"}, Miss{"--fromat", &kFiropt, "--format"}, Miss{"--TAPS", &kFiropt, "--taps"},
        Miss{"-taps", &kFiropt, "--taps"}, Miss{"--pionts", &kFirresp, "--points"}, Miss{"--jsno", &kFirresp, "--json"},
        // Two edits in a name of five letters or more; a value after the name is not part of it.
        Miss{"--clasik", &kFiropt, "--classic"}, Miss{"--qantise", &kFiropt, "--quantize"},
        Miss{"--repotr=r.out", &kFirresp, "--report"},
        // Far from every name, or as near to two: none.
        Miss{"--zzz", &kFiropt, ""}, Miss{"--order", &kFiropt, ""}, Miss{"--frobnicate", &kFirresp, ""},
        Miss{"--tap", &kFirresp, ""}, Miss{"-x", &kFiropt, ""}, Miss{"--", &kFiropt, ""}, Miss{"--t", &kFiropt, ""},
        Miss{"--tape", &kFiropt, ""},  // one edit from --taps and from --type
        Miss{"--sv", &kFirresp, "--svg"}, Miss{"--cs", &kFirresp, "--csv"}, Miss{"--s", &kFirresp, ""}));

TEST(EditDistance, CountsInsertionsDeletionsReplacementsAndSwaps) {
  EXPECT_EQ(cli::edit_distance("", ""), 0u);
  EXPECT_EQ(cli::edit_distance("taps", ""), 4u);
  EXPECT_EQ(cli::edit_distance("taps", "taps"), 0u);
  EXPECT_EQ(cli::edit_distance("taps", "TAPS"), 0u);
  EXPECT_EQ(cli::edit_distance("tap", "taps"), 1u);
  EXPECT_EQ(cli::edit_distance("tapss", "taps"), 1u);
  EXPECT_EQ(cli::edit_distance("tips", "taps"), 1u);
  EXPECT_EQ(cli::edit_distance("tpas", "taps"), 1u);
  EXPECT_EQ(cli::edit_distance("kitten", "sitting"), 3u);
  EXPECT_EQ(cli::edit_distance("ca", "abc"), 3u);  // the optimal string alignment, not Damerau's 2
}

}  // namespace
