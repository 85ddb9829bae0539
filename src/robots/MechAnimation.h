#pragma once
// The mech's legs, driven by how its body actually moves: walk by speed, a turn clip by
// spin, kept in step with the walk, and two footsteps per walk cycle.

#include <memory>

#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "robots/signals/SignalSender.h"

namespace game {

class MechAnimation : public platform::Component {
public:
  static constexpr const char* kTypeName = "MechAnimation";
  static void reflect(platform::TypeBuilder<MechAnimation>& t);

  platform::Ref<platform::RigidBody> rigid;
  std::shared_ptr<platform::AnimationClip> idle, walk, turnLeft, turnRight;
  SignalSender footstepSignals;

  void onEnable() override;
  void everyPhysicsStep() override;

private:
  platform::ObjectRef tr;
  float lastFootstepTime = 0;
  float lastAnimTime = 0;
};

}  // namespace game
