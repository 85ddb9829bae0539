#pragma once
// One lock of a signal-gated thing: the first OnSignal unlocks it and fires unlockedSignal
// (usually at a LockedThing); later signals do nothing, so a lock opens once.

#include "platform/core/engine.h"
#include "robots/signals/SignalSender.h"

namespace game {

class Lock : public platform::Component {
public:
  static constexpr const char* kTypeName = "Lock";
  static void reflect(platform::TypeBuilder<Lock>& t);

  bool locked = true;
  SignalSender unlockedSignal;  // fired with this lock as sender, once

  void OnSignal();
};

}  // namespace game
