#include "player/FlashlightMobile.h"

#include <algorithm>

#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "player/touch_ui.h"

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

platform::Rect FlashlightMobile::buttonRect() {
  // In the top-left corner, 70 x 60 in proportion, sized like the other touch controls, but
  // never into the column where the levels write their objectives (from 9 % of the width),
  // which a phone held upright brings close.
  const float gap = touch::marginUnit(engine()) * kButtonMargin;
  float width = touch::sizeUnit(engine()) * kButtonSize * 70.0f / 60.0f;
  if (platform::Gui* gui = engine().module<platform::Gui>())
    width = std::min(width, gui->screenSize().x * kClearOfWidth - 2 * gap);
  return platform::Rect{gap, gap, width, width * 60.0f / 70.0f};
}

void FlashlightMobile::onGuiPass() {
  // A touch control like the rest: never over the pause menu, and only for a player on
  // touch (the keys switch it on a desktop).
  platform::Gui* gui = engine().module<platform::Gui>();
  if (!gui || !touch::controlsShown(engine())) return;
  const platform::Rect r = buttonRect();
  platform::GuiStyle style = gui->skin().button;
  style.alignment = platform::TextAnchor::MiddleCenter;
  style.padding = {};
  int size = std::max(6, int(r.height * 0.36f));
  while (size > 6 && platform::guiTextSize(kLabel, size).x > r.width * 0.85f) --size;
  style.fontSize = size;
  if (gui->button(r, kLabel, &style)) switchLight();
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
