#pragma once
// The flashlight switched by another on-screen control through ToggleFlashlight. After a
// toggle it refuses further toggles for 2 s; refused requests are dropped, not queued. It
// starts believing the light is off, whatever the scene says.

#include "platform/core/engine.h"

namespace game {

class FlashlightToggle : public platform::Component {
public:
  static constexpr const char* kTypeName = "FlashlightToggle";
  static void reflect(platform::TypeBuilder<FlashlightToggle>& t);
  static constexpr double kLockSeconds = 2.0;

  platform::ObjectRef flashlightObject;  // the object holding the light

  void ToggleFlashlight();
  bool isFlashlightOn() const { return isFlashlightOn_; }
  bool isToggling() const { return isToggling_; }

private:
  platform::Routine toggle();
  bool isFlashlightOn_ = false;
  bool isToggling_ = false;
};

}  // namespace game
