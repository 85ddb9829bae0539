/*
 * Runs a timed swap from one scene object to another.
 */
#include "flow/WinDead.h"

#include "flow/switching.h"
#include "platform/render/camera.h"

namespace game {

void WinDead::reflect(platform::TypeBuilder<WinDead>& t) {
  t.field("cr", &WinDead::cr);
  t.field("cr1", &WinDead::cr1);
}

platform::Routine WinDead::startTimed() {
  // Resolved once before the wait, so the object switched on is also the one switched off.
  platform::ObjectRef shot = cr ? platform::ObjectRef(&cr->object()) : platform::ObjectRef();
  switchOn(shot);
  co_await platform::wait(27.0);
  switchOff(shot);
  switchOn(cr1);
}

COGMARCH_REGISTER(game::WinDead)

}  // namespace game
