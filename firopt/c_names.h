// The names a C header of firopt may give its array (--name): a C identifier that is not
// reserved to the implementation (a leading _, or __ anywhere), not a keyword of C or C++ and not
// a name the standard headers define (int, for, restrict, NULL, int16_t, stdin, sin, y1, ...),
// so that the header compiles as C and C++ beside any standard header.
#pragma once

#include <string>

namespace firopt {

// The keywords and standard names, each followed by a space (c_names_table.cpp, written by
// c_names.py).
extern const char* const kStandardNames;

// Empty when `name` may name the array; otherwise the rule it breaks, for a message.
std::string c_name_rule(const std::string& name);

}  // namespace firopt
