#include "player/FlashlightMobile.h"

#include "platform/gui/gui.h"

namespace game {

void FlashlightMobile::reflect(platform::TypeBuilder<FlashlightMobile>& t) {
  t.field("flashlightLight", &FlashlightMobile::flashlightLight);
  t.field("flashlightSound", &FlashlightMobile::flashlightSound);
  t.field("audioEnter", &FlashlightMobile::audioEnter);
  t.field("flashlightBoolean", &FlashlightMobile::flashlightBoolean);
}

void FlashlightMobile::everyFrame() {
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
