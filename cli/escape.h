// Text a program echoes (an option's value, a file name, a word of an input, a message quoting
// them) made safe for one terminal line: control characters and every byte outside printable
// ASCII written as \xNN (a line end as \x0A, an escape as \x1B). firopt and firresp both echo
// through it.
#pragma once

#include <string>

namespace cli {

// Appends `c` to `out`, as itself when it is printable ASCII, else as \xNN.
void append_escaped(std::string& out, char c);

// The whole of `text` so written.
std::string escaped(const std::string& text);

}  // namespace cli
