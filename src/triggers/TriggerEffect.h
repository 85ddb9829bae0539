#pragma once
// A blur volume: while the player is inside, the main camera's radial blur is on. The
// scene sets the blur's strength, centre and its state before the first entry.

#include "platform/core/engine.h"
#include "platform/packages/camera_filters.h"

namespace game {

class TriggerEffect : public platform::Component {
public:
  static constexpr const char* kTypeName = "TriggerEffect";
  static void reflect(platform::TypeBuilder<TriggerEffect>& t);

  void start() override;
  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;

  platform::RadialBlur* blur() const { return NoEff.get(); }

private:
  platform::Ref<platform::RadialBlur> NoEff;  // on the main camera, found at start
};

}  // namespace game
