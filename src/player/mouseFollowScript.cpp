/*
 * Reads the pointer and looks up the main camera anew each frame, leaving the object where it was
 * when the button is up or no camera exists.
 */
#include "player/mouseFollowScript.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace game {

void mouseFollowScript::everyFrame() {
  platform::Input* input = engine().module<platform::Input>();
  if (!input || !input->pointerButton(0)) return;
  platform::Camera* camera = platform::Camera::main(engine());
  if (!camera) return;
  const platform::Vec2 p = input->pointerPosition();
  object().setPosition(camera->screenToWorldPoint(platform::Vec3(p.x, p.y, kDepth)));
}

COGMARCH_REGISTER(game::mouseFollowScript)

}  // namespace game
