/*
 * Scales the turn by the frame time, so speed does not depend on frame rate: 0.1 seconds turns it
 * 1 degree.
 */
#include "triggers/RotateIt.h"

namespace game {

void RotateIt::everyFrame() {
  object().rotate(platform::Vec3(0, 0, 1), kDegreesPerSecond * engine().time().deltaTime, platform::Space::Self);
}

}  // namespace game

COGMARCH_REGISTER(game::RotateIt)
