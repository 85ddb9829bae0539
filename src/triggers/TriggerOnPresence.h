#pragma once
// Fires signals when the volume becomes occupied and when the last body leaves. Its
// enabled flag shows whether anything is inside; the counting runs either way.

#include <vector>

#include "platform/core/engine.h"
#include "robots/signals/SignalSender.h"

namespace game {

class TriggerOnPresence : public platform::Component {
public:
  static constexpr const char* kTypeName = "TriggerOnPresence";
  static void reflect(platform::TypeBuilder<TriggerOnPresence>& t);

  SignalSender enterSignals;
  SignalSender exitSignals;

  // The bodies inside, one entry per collider that entered.
  const std::vector<platform::ObjectRef>& inside() const { return objects; }

  void onCreate() override;
  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;

private:
  std::vector<platform::ObjectRef> objects;
};

}  // namespace game
