#pragma once
// A ray cast every frame from this object along its forward axis, unlimited in length,
// against the layers rays hit by default. The player's gun and laser sight read its hit.

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace game {

// The nearest hit of the last ray; `hit` false when nothing was in the way.
struct RayHitInfo {
  static constexpr const char* kRecordName = "RayHitInfo";
  static void reflect(platform::RecordBuilder<RayHitInfo>& r);

  bool hit = false;
  platform::Vec3 point{0.0f};   // world
  platform::Vec3 normal{0.0f};  // world, out of the surface
  float distance = 0;           // metres from the ray's start
  platform::Ref<platform::Collider> collider;
  platform::Ref<platform::RigidBody> rigidbody;  // the collider's body, or none
  platform::ObjectRef transform;                 // the body's object, else the collider's

  explicit operator bool() const { return hit; }
};

class PerFrameRaycast : public platform::Component {
public:
  static constexpr const char* kTypeName = "PerFrameRaycast";
  static void reflect(platform::TypeBuilder<PerFrameRaycast>& t);

  void everyFrame() override;
  RayHitInfo GetHitInfo() const { return hitInfo; }

private:
  RayHitInfo hitInfo;
};

}  // namespace game
