/*
 * Rescales the object evenly by 0.5 to 1.5 and rolls it each frame.
 */
#include "robots/MuzzleFlashAnimate.h"

namespace game {

void MuzzleFlashAnimate::everyFrame() {
  platform::Random& random = engine().random();
  object().setLocalScale(platform::Vec3(1.0f) * random.range(0.5f, 1.5f));
  // X and y are written back unchanged.
  platform::Vec3 euler = object().localEulerAngles();
  euler.z = random.range(0.0f, 90.0f);
  object().setLocalEulerAngles(euler);
}

}  // namespace game

COGMARCH_REGISTER(game::MuzzleFlashAnimate)
