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
  if (!opts.inputScript.empty()) {
    std::vector<std::string> errors;
    auto source = loadInputScript(e, opts.inputScript, errors);
    for (auto& err : errors) e.log().error(opts.inputScript + ": " + err);
    if (!source) return false;
    input.setSource(std::move(source));
  }
  return true;
}

Presenter* presenter(Engine&) { return nullptr; }

}  // namespace platform
