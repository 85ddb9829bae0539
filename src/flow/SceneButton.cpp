/*
 * Both pointer handlers test the moment fixed at construction, so a button answers only one of
 * them.
 */
#include "flow/SceneButton.h"

#include "platform/scene/scene_store.h"

namespace game {

void SceneButton::onPointerDown() {
  if (moment_ == ButtonMoment::Pressed) engine().scenes().load(target_);
}

void SceneButton::onPointerUp() {
  if (moment_ == ButtonMoment::Released) engine().scenes().load(target_);
}

}  // namespace game
