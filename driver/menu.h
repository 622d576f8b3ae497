// Banner and menu.
#pragma once

#include "driver/reader.h"

namespace fir {

// Prints the banner, then the menu until a reply in 1..5 is read; returns that reply.
// Other numbers and words that are not numbers are refused silently and the menu repeats.
// End of input is fatal.
int choose_from_menu(Reader& in);

}  // namespace fir
