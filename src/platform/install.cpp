/*
 * Adds the subsystem modules to an engine, then chooses where input comes from: a script if one is
 * named, otherwise the window if there is one.
 */
#include "platform/install.h"

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

namespace platform {

bool installPlatform(Engine& e, const InstallOptions& opts) {
  installDevice(e);
  Input& input = installInput(e);
  installPhysics(e);
  installRenderer(e);
  installNavigation(e);
  installAnimation(e);
  installAudio(e, !opts.headless);
  installGui(e);
  Window* window = nullptr;
  if (!opts.headless) {
    std::string error;
    window = installWindow(e, error);
    if (!window) {
      e.log().error("No window: " + error + " (--headless runs without one)");
      // Modules installed above stay in the engine; nothing is undone here.
      return false;
    }
  }
  // A script takes precedence even when a window is open. If it cannot be read or has a bad line,
  // each error is logged and the install fails.
  if (!opts.inputScript.empty()) {
    std::vector<std::string> errors;
    auto source = loadInputScript(e, opts.inputScript, errors);
    for (auto& err : errors) e.log().error(opts.inputScript + ": " + err);
    if (!source) return false;
    input.setSource(std::move(source));
  } else if (window) {
    input.setSource(window->makeInputSource());
  }
  return true;
}

Presenter* presenter(Engine& e) { return e.module<Window>(); }

}  // namespace platform
