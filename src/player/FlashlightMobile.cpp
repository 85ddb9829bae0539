#include "player/FlashlightMobile.h"

#include "platform/gui/gui.h"
#include "platform/input/input.h"

namespace game {

void FlashlightMobile::reflect(platform::TypeBuilder<FlashlightMobile>& t) {
  t.field("flashlightLight", &FlashlightMobile::flashlightLight);
  t.field("flashlightSound", &FlashlightMobile::flashlightSound);
  t.field("audioEnter", &FlashlightMobile::audioEnter);
  t.field("flashlightBoolean", &FlashlightMobile::flashlightBoolean);
  t.field("toggleKey", &FlashlightMobile::toggleKey);
  t.field("padToggleKey", &FlashlightMobile::padToggleKey);
}

void FlashlightMobile::everyFrame() {
  // Keys act on press, as the button does; a paused game ignores them.
  platform::Input* input = engine().module<platform::Input>();
  if (input && engine().time().timeScale != 0 &&
      ((!toggleKey.empty() && input->keyDown(toggleKey)) || (!padToggleKey.empty() && input->keyDown(padToggleKey))))
    switchLight();
  if (platform::SceneObject* light = flashlightLight.get()) light->setActive(flashlightBoolean);
}

void FlashlightMobile::onGuiPass() {
  platform::Gui* gui = engine().module<platform::Gui>();
  if (gui && gui->button(platform::Rect{5, 5, 70, 60}, "Light")) switchLight();
}

void FlashlightMobile::switchLight() {
  flashlightBoolean = !flashlightBoolean;
  // The light itself follows in the next frame call; the log line marks the switch.
  engine().log().log(flashlightBoolean ? "Flashlight on" : "Flashlight off", platform::ObjectRef(&object()));
  if (platform::AudioSource* source = audioEnter.get()) {
    source->setClip(flashlightSound);
    source->play();
  }
}

COGMARCH_REGISTER(game::FlashlightMobile)

}  // namespace game
