#pragma once
// Fires signals when the scene's first on-screen touch pad is pressed and when it is let
// go: once per press, however long it is held.

#include <vector>

#include "platform/core/engine.h"
#include "platform/packages/touch_controls.h"
#include "robots/signals/SignalSender.h"

namespace game {

class TriggerOnMouseOrJoystick : public platform::Component {
public:
  static constexpr const char* kTypeName = "TriggerOnMouseOrJoystick";
  static void reflect(platform::TypeBuilder<TriggerOnMouseOrJoystick>& t);

  SignalSender mouseDownSignals;
  SignalSender mouseUpSignals;

  bool pressed() const { return state; }

  void start() override;
  void everyFrame() override;

private:
  bool state = false;  // a press is under way
  std::vector<platform::Ref<platform::TouchPad>> joysticks;  // the scene's pads, found at start
};

}  // namespace game
