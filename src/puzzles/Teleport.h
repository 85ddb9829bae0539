#pragma once
// Sits on the object to be moved (usually the player). When its collider meets a trigger
// volume tagged "teleport" it is moved to target, one tagged "teleport1" to target1, with
// the pick sound. Only the position changes: the object keeps facing the way it did.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class AudioClip;
class AudioSource;
class Collider;
}  // namespace platform

namespace game {

class Teleport : public platform::Component {
public:
  static constexpr const char* kTypeName = "Teleport";
  static void reflect(platform::TypeBuilder<Teleport>& t);

  static constexpr const char* kTag = "teleport";
  static constexpr const char* kTag1 = "teleport1";

  platform::ObjectRef target;   // where a "teleport" volume sends it
  platform::ObjectRef target1;  // where a "teleport1" volume sends it
  std::shared_ptr<platform::AudioClip> pickSound;
  platform::Ref<platform::AudioSource> audioEnter;

  void onVolumeEnter(platform::Collider& other) override;

private:
  void moveTo(const platform::ObjectRef& destination);
};

}  // namespace game
