#pragma once
// The robot-level player's body animation, driven by how the body actually moves: it
// blends idle against the walk and strafe clip that best matches the body's velocity,
// twists the hips towards the walking direction while the upper body keeps aiming, turns
// the legs to catch up when the aim swings far while standing, lays the shooting clip on
// top while firing and fires a footstep signal twice per walk cycle.

#include <memory>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "robots/signals/SignalSender.h"

namespace game {

// One walk clip and the body-local velocity it shows.
struct MoveAnimation {
  static constexpr const char* kRecordName = "MoveAnimation";
  static void reflect(platform::RecordBuilder<MoveAnimation>& r);

  std::shared_ptr<platform::AnimationClip> clip;
  platform::Vec3 velocity{0.0f};  // body-local, e.g. forward at walking speed
  float weight = 0;
  bool currentBest = false;
  float speed = 0;  // of velocity, set by Init
  float angle = 0;  // horizontal angle of velocity in degrees, set by Init

  void Init();
};

// Horizontal angle of a direction in degrees: 0 along +z, 90 along +x.
float horizontalAngle(platform::Vec3 direction);

class PlayerAnimation : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlayerAnimation";
  static void reflect(platform::TypeBuilder<PlayerAnimation>& t);

  platform::Ref<platform::RigidBody> rigid;  // the moving body
  platform::ObjectRef rootBone;              // hips
  platform::ObjectRef upperBodyBone;         // spine
  float maxIdleSpeed = 0.5f;                 // m/s: fully idle at or below
  float minWalkSpeed = 2;                    // m/s: fully walking at or above
  std::shared_ptr<platform::AnimationClip> idle, turn, shootAdditive;
  std::vector<MoveAnimation> moveAnimations;
  SignalSender footstepSignals;
  platform::Ref<platform::Animation> animationComponent;

  static constexpr float kLegTurnSpeed = 520;     // degrees per second
  static constexpr float kLegTurnThreshold = 80;  // degrees of hip twist before the legs follow

  void onCreate() override;
  void everyPhysicsStep() override;
  void everyFrame() override;
  void afterFrame() override;
  void OnStartFire();  // ignored while the game is paused (time scale 0)
  void OnStopFire();

  const MoveAnimation* chosenAnimation() const;
  float currentSpeed() const { return speed; }
  float currentIdleWeight() const { return idleWeight; }
  float hipTwist() const { return lowerBodyDeltaAngle; }

private:
  platform::AnimationState* stateOf(const std::shared_ptr<platform::AnimationClip>& clip);
  void chooseWalkClip();
  void stepFootsteps();

  platform::ObjectRef tr;
  platform::Vec3 lastPosition{0.0f};
  platform::Vec3 velocity{0.0f};
  platform::Vec3 localVelocity{0.0f};
  float speed = 0;
  float angle = 0;
  float lowerBodyDeltaAngle = 0;
  float idleWeight = 0;
  platform::Vec3 lowerBodyForwardTarget{0, 0, 1};
  platform::Vec3 lowerBodyForward{0, 0, 1};
  int bestAnimation = -1;  // index into moveAnimations, -1 for none
  float lastFootstepTime = 0;
  float lastAnimTime = 0;
};

}  // namespace game
