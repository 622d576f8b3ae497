// The known name a mistyped one most resembles, for "unknown option --tap; did you mean --taps?".
//
// A typed word resembles a name when it begins the name and no other (at least two letters:
// "--tap" for "--taps"), or when it is at most a few edits from it (one for names of up to four
// letters, two beyond): an edit inserts, deletes or replaces a letter, or swaps two neighbours
// ("--tpye" for "--type"), letter case ignored. Of several names at the least distance none is
// suggested, since the word names none of them better than the others.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Edits (insert, delete, replace, swap of neighbours) from a to b, letter case ignored: the
// optimal string alignment distance.
std::size_t edit_distance(const std::string& a, const std::string& b);

// The name of `names` that `typed` resembles, or "" when none does; the words are compared
// without their leading dashes and without a "=VALUE" after the name, and the name is returned
// as given.
std::string closest_name(const std::string& typed, const std::vector<std::string>& names);

}  // namespace cli
