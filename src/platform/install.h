#pragma once
// Puts every subsystem module into an engine: what the game and the end-to-end tests use.
// Unit tests usually add only the modules they need.

#include <string>

namespace platform {

class Engine;

struct InstallOptions {
  bool headless = true;
  std::string inputScript;  // empty: no scripted input
};

// Returns false (after logging why) when something the options ask for cannot be set up.
bool installPlatform(Engine& e, const InstallOptions& opts);

// The window back end, when one runs: paces frames and shows them.
class Presenter {
public:
  virtual ~Presenter() = default;
  virtual float beginFrame(float fallbackStep) = 0;  // measured frame time
  virtual bool endFrame() = 0;                       // false when the window was closed
};
Presenter* presenter(Engine& e);  // nullptr when headless

}  // namespace platform
