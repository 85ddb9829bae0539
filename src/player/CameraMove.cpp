/*
 * Shifts its object in local space every frame by two input axes, doing nothing without an Input
 * module.
 */
#include "player/CameraMove.h"

#include "platform/input/input.h"

namespace game {

void CameraMove::everyFrame() {
  platform::Input* input = engine().module<platform::Input>();
  if (!input) return;
  object().translate(platform::Vec3(input->axis("Horizontal"), 0, input->axis("Vertical")), platform::Space::Self);
}

COGMARCH_REGISTER(game::CameraMove)

}  // namespace game
