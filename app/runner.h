#pragma once
#include "app/options.h"

namespace cogmarch {
// Sets the engine up as the options say, runs it and returns the exit code.
int run(const Options& opts);
}  // namespace cogmarch
