/*
 * Checks a proposed array name against three rules in turn: identifier shape, then the reserved
 * underscore forms, then a whole-word lookup in the space-separated standard-name table. The first
 * rule broken is returned as a message, or "" when none is.
 */
#include "firopt/c_names.h"

#include <cstring>

namespace firopt {

namespace {

// '_' counts as a letter, so a leading underscore passes the identifier test and is caught by the
// reserved-name rule.
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

bool standard_name(const std::string& name) {
  const std::string word = name + " ";
  for (const char* at = std::strstr(kStandardNames, word.c_str()); at != nullptr;
       at = std::strstr(at + 1, word.c_str())) {
    // A hit counts only at the table's start or after a space. Since every word ends in a space,
    // "in " inside "sin " is never taken for the word "in".
    if (at == kStandardNames || at[-1] == ' ') return true;
  }
  return false;
}

}  // namespace

std::string c_name_rule(const std::string& name) {
  // An empty name fails here, so name[0] below always exists.
  bool identifier = !name.empty() && letter(name[0]);
  for (const char c : name) identifier = identifier && (letter(c) || digit(c));
  if (!identifier) return "the name must be a C identifier (letters, digits and _, not starting with a digit)";
  if (name[0] == '_' || name.find("__") != std::string::npos) {
    return "the name must not begin with _ or hold __ (names reserved to the compiler and its library)";
  }
  if (standard_name(name)) return "the name must not be a keyword of C or C++ or a name the standard headers define";
  return "";
}

}  // namespace firopt
