#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {

void assertionFailed(const char* condition, const char* message, const char* file, int line) {
  // stderr only: the log and its sinks may be the very thing that is broken.
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform::detail
