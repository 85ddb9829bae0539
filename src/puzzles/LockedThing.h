#pragma once
// Something behind several locks: a signal gets through (conditionalSignal fires) only
// when none of its locks is still locked. Made the receiver of every lock's unlockedSignal,
// it fires when the last lock opens, and again on every later signal it receives.

#include <vector>

#include "platform/core/engine.h"
#include "puzzles/Lock.h"
#include "robots/signals/SignalSender.h"

namespace game {

class LockedThing : public platform::Component {
public:
  static constexpr const char* kTypeName = "LockedThing";
  static void reflect(platform::TypeBuilder<LockedThing>& t);

  std::vector<platform::Ref<Lock>> locks;  // unset or destroyed entries hold nothing back
  SignalSender conditionalSignal;

  void OnSignal();
  bool anyLocked() const;
};

}  // namespace game
