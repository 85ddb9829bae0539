#include "flow/LevelButton.h"

#include "flow/switching.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_store.h"

namespace game {

void LevelButton::start() {
  if (readKey(*this, key_) != 1) return;
  // Without that object the look stays as placed; taps still work.
  platform::SceneObject* o = engine().find(lookObject_);
  if (!o) return;
  if (look_ == UnlockedLook::HideObject) o->setActive(false);
  else setEnabledIfAny(o->getComponent<platform::RendererComponent>(), true);
}

void LevelButton::onPointerEnter() {
  // Nothing sets it back: the button stays gray while the scene lasts.
  if (auto* r = object().getComponent<platform::RendererComponent>())
    if (auto m = r->material()) m->setColor(kGray);
}

void LevelButton::onPointerUp() {
  if (readKey(*this, key_) == 1) engine().scenes().load(target_);
}

}  // namespace game
