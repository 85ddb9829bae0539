#pragma once
// Fires signals when a solid body of a tag (any tag, when empty) enters or leaves.

#include <string>

#include "platform/core/engine.h"
#include "robots/signals/SignalSender.h"

namespace game {

class TriggerOnTag : public platform::Component {
public:
  static constexpr const char* kTypeName = "TriggerOnTag";
  static void reflect(platform::TypeBuilder<TriggerOnTag>& t);

  std::string triggerTag = "Player";  // "" counts every body
  SignalSender enterSignals;
  SignalSender exitSignals;

  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;

private:
  bool counts(const platform::Collider& other) const;
};

}  // namespace game
