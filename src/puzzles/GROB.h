#pragma once
// A grave that opens under whoever walks onto it: cel's animation plays (the player sets
// its clip, RC1, first; anything else replays whichever clip was set last) and Obj is
// removed at the end of the frame. Every entry does it again.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class AnimationClip;
class Collider;
}  // namespace platform

namespace game {

class GROB : public platform::Component {
public:
  static constexpr const char* kTypeName = "GROB";
  static void reflect(platform::TypeBuilder<GROB>& t);

  platform::ObjectRef cel;  // carries the animation component
  platform::ObjectRef Obj;  // removed
  std::shared_ptr<platform::AnimationClip> RC1;

  void onVolumeEnter(platform::Collider& other) override;
  void pickup();
};

}  // namespace game
