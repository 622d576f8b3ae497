// A design read from a JSON request (--request FILE):
//
//   { "taps": 61 | "auto", "type": "bandpass", "fs": 48000, "grid_density": 16,
//     "bands": [ { "lower": 0, "upper": 8640, "desired": 1 | "EXPR", "weight": 1 | "EXPR" },
//                { "lower": 14400, "upper": 24000, "desired": 0, "atten_db": 60 } ] }
//
// Each key stands for the option of the same name (grid_density: --grid; frac_bits: --quantize),
// and each band for one --band LO,HI,VALUE,WEIGHT or LO,HI,VALUE,TARGET (dev, ripple_db or
// atten_db in place of the weight): the request is turned into those words and checked as they
// are, so that a request of constant bands designs bit for bit what the same options design (every
// number is written in the shortest form that reads back as the same double). Options given on
// the command line win over the file's; --band replaces all of its bands.
//
// A JSON that firopt wrote (--format json) is a request too: it has "coefficients", and then the
// figures firopt wrote beside the design (deviation, passes, achieved, a band's deviation,
// ripple_db, attenuation_db, ...) are read as results and ignored, and a band's target is its
// "target" object ({"ripple_db": 0.1}).
#pragma once

#include <string>

#include "firopt/command_line.h"

namespace firopt {

constexpr long kMaxRequestBytes = 1L << 20;  // 1 MiB

// Fills what `line` lacks from the request in `path`. Returns "" or the one line that says what is
// wrong with the file.
std::string read_request_file(const std::string& path, CommandLine& line);

// The same from the text of a request; `name` names it in messages.
std::string read_request_text(const std::string& text, const std::string& name, CommandLine& line);

}  // namespace firopt
