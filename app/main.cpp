// The game: `game` opens a window when a display is present; `--headless` (or no display)
// runs without one. See `game --help`.
#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  cogmarch::Options opts;
  std::string error;
  if (!cogmarch::parseOptions(argc, argv, opts, error)) {
    std::fprintf(stderr, "game: %s\n%s", error.c_str(), cogmarch::usage().c_str());
    return 2;
  }
  if (opts.help) {
    std::printf("%s", cogmarch::usage().c_str());
    return 0;
  }
  return cogmarch::run(opts);
}
