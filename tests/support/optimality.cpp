// Placeholder: implemented by the engine tests.
#include "tests/support/optimality.h"
