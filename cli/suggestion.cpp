/*
 * Finds the known name a mistyped word most resembles. closest_name first reduces both the typed
 * word and each name with bare, then accepts a name that the word alone begins. Failing that, it
 * measures each name with edit_distance and keeps the nearest one within a limit that grows with
 * the name's length. A tie at the nearest distance yields no suggestion.
 */
#include "cli/suggestion.h"

#include <algorithm>
#include <cctype>

namespace cli {

namespace {

constexpr std::size_t kShortestPrefix = 2;  // letters a beginning needs to stand for a name
constexpr std::size_t kShortName = 4;       // names up to this long admit one edit, longer two

// Reduces a word to its comparable core, so "--Taps=5" becomes "taps"; a word of dashes only gives
// "" (find_first_not_of returns npos, clamped to the size), and a word without '=' is kept whole.
std::string bare(const std::string& word) {
  std::string s = word.substr(std::min(word.find_first_not_of('-'), word.size()));
  s = s.substr(0, s.find('='));
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::size_t edit_distance(const std::string& a_word, const std::string& b_word) {
  std::string a = a_word, b = b_word;
  for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // d[i][j]: edits from the first i letters of a to the first j of b.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
      // A swap of two neighbours counts as one edit, so "tpye" to "type" is 1 rather than 2; as in
      // optimal string alignment, a swapped pair is not edited again.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string closest_name(const std::string& typed, const std::vector<std::string>& names) {
  const std::string t = bare(typed);
  if (t.empty()) return "";

  std::vector<const std::string*> beginning;
  for (const std::string& n : names) {
    // A name shorter than the typed word never matches, because compare then sees fewer letters
    // than t has.
    if (t.size() >= kShortestPrefix && bare(n).compare(0, t.size(), t) == 0) beginning.push_back(&n);
  }
  // When no name begins with the word, or several do, the choice falls to edit distance.
  if (beginning.size() == 1) return *beginning[0];

  const std::string* best = nullptr;
  std::size_t best_distance = 0;
  bool tie = false;
  for (const std::string& n : names) {
    const std::string b = bare(n);
    const std::size_t d = edit_distance(t, b);
    // The limit is one edit for names up to 4 letters and two for longer ones; "tpye" against
    // "type" gives d = 1 and is kept. A distance reaching the name's whole length is skipped, so
    // "x" is never offered "ab" (d = 2).
    if (d > (b.size() <= kShortName ? 1u : 2u) || d >= b.size()) continue;
    if (best == nullptr || d < best_distance) {
      best = &n;
      best_distance = d;
      tie = false;
    } else if (d == best_distance) {
      // A later name at a strictly smaller distance clears the tie.
      tie = true;
    }
  }
  return best != nullptr && !tie ? *best : "";
}

}  // namespace cli
