#pragma once
// A character turns to face the player walking in and plays a greeting clip; when the
// player walks out it plays its parting clip. Reacts to every entry and exit.

#include <memory>

#include "platform/animation/animation.h"
#include "platform/core/engine.h"

namespace game {

class TriggerDialogStart : public platform::Component {
public:
  static constexpr const char* kTypeName = "TriggerDialogStart";
  static void reflect(platform::TypeBuilder<TriggerDialogStart>& t);

  platform::ObjectRef playerTarget;  // looked at
  platform::ObjectRef cel;           // turns
  platform::ObjectRef Ricar;         // has the animation component
  std::shared_ptr<platform::AnimationClip> RC1;  // played on entry
  std::shared_ptr<platform::AnimationClip> RC2;  // played on leaving

  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;

private:
  platform::Animation* animation() const;
};

}  // namespace game
