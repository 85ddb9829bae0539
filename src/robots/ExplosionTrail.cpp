/*
 * Moves the piece along _dir, whose height drops by 1 per second, so a launch at 1.25 peaks after
 * 1.25 seconds. Landing disables just this component, which ExplosionControl enables again.
 */
#include "robots/ExplosionTrail.h"

namespace game {

void ExplosionTrail::reflect(platform::TypeBuilder<ExplosionTrail>& t) { t.state("_dir", &ExplosionTrail::_dir); }

void ExplosionTrail::onEnable() {
  platform::Vec3 out = engine().random().onUnitSphere();
  _dir = platform::Vec3(out.x, kLaunchUp, out.z);
}

void ExplosionTrail::everyFrame() {
  float dt = engine().time().deltaTime;
  object().setPosition(object().position() + _dir * dt * kFlightSpeed);
  _dir.y -= dt;  // the arc under gravity
  if (_dir.y < 0 && object().position().y <= kGroundLine) setEnabled(false);
}

}  // namespace game

COGMARCH_REGISTER(game::ExplosionTrail)
