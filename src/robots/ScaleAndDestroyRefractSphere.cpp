/*
 * Schedules its object's removal at start, then each frame moves every axis of the scale a share
 * of the way to maxScale.
 */
#include "robots/ScaleAndDestroyRefractSphere.h"

namespace game {

void ScaleAndDestroyRefractSphere::reflect(platform::TypeBuilder<ScaleAndDestroyRefractSphere>& t) {
  t.field("maxScale", &ScaleAndDestroyRefractSphere::maxScale);
  t.field("scaleSpeed", &ScaleAndDestroyRefractSphere::scaleSpeed);
  t.field("lifetime", &ScaleAndDestroyRefractSphere::lifetime);
}

void ScaleAndDestroyRefractSphere::start() { engine().destroy(&object(), lifetime); }

void ScaleAndDestroyRefractSphere::everyFrame() {
  // From scale 1 towards 5, a 0.1 s frame at speed 2 gives a share of 0.2 and a new scale of 1.8.
  float t = engine().time().deltaTime * scaleSpeed;
  platform::Vec3 s = object().localScale();
  object().setLocalScale({platform::lerp(s.x, maxScale, t), platform::lerp(s.y, maxScale, t),
                          platform::lerp(s.z, maxScale, t)});
}

}  // namespace game

COGMARCH_REGISTER(game::ScaleAndDestroyRefractSphere)
