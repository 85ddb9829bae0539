#pragma once
// Fires signals when the primary pointer button goes down and when it goes up, anywhere on
// the screen.

#include "platform/core/engine.h"
#include "robots/signals/SignalSender.h"

namespace game {

class TriggerOnMouse : public platform::Component {
public:
  static constexpr const char* kTypeName = "TriggerOnMouse";
  static void reflect(platform::TypeBuilder<TriggerOnMouse>& t);

  SignalSender mouseDownSignals;
  SignalSender mouseUpSignals;

  void everyFrame() override;
};

}  // namespace game
