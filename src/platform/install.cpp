#include "platform/install.h"

#include "platform/core/engine.h"

namespace platform {

bool installPlatform(Engine& e, const InstallOptions& opts) {
  // Subsystem modules register here as they land.
  (void)e;
  (void)opts;
  return true;
}

Presenter* presenter(Engine&) { return nullptr; }

}  // namespace platform
