/*
 * Flips a light object on request and holds a lock while a routine waits. ToggleFlashlight tests
 * the lock; toggle sets it, switches the light and clears it after the wait.
 */
#include "player/FlashlightToggle.h"

namespace game {

void FlashlightToggle::reflect(platform::TypeBuilder<FlashlightToggle>& t) {
  t.field("flashlightObject", &FlashlightToggle::flashlightObject);
  t.state("isFlashlightOn", &FlashlightToggle::isFlashlightOn_);
  t.state("isToggling", &FlashlightToggle::isToggling_);
  t.message("ToggleFlashlight", &FlashlightToggle::ToggleFlashlight);
}

void FlashlightToggle::ToggleFlashlight() {
  if (isToggling_) return;
  startRoutine(toggle(), "ToggleFlashlight");
}

platform::Routine FlashlightToggle::toggle() {
  isToggling_ = true;
  const bool on = !isFlashlightOn_;
  if (platform::SceneObject* light = flashlightObject.get()) light->setActive(on);
  isFlashlightOn_ = on;
  engine().log().log(on ? "Flashlight on" : "Flashlight off", platform::ObjectRef(&object()));
  co_await platform::wait(kLockSeconds);
  // The only place that releases the lock, so ToggleFlashlight starts nothing new until the
  // routine gets here.
  isToggling_ = false;
}

COGMARCH_REGISTER(game::FlashlightToggle)

}  // namespace game
