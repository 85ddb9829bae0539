/*
 * Casts a ray forward each frame and stores what it struck as a record that other components fetch
 * by copy. Readers that run earlier in the frame still get the previous frame's hit.
 */
#include "robots/PerFrameRaycast.h"

namespace game {

void RayHitInfo::reflect(platform::RecordBuilder<RayHitInfo>& r) {
  r.field("hit", &RayHitInfo::hit);
  r.field("point", &RayHitInfo::point);
  r.field("normal", &RayHitInfo::normal);
  r.field("distance", &RayHitInfo::distance);
  r.field("collider", &RayHitInfo::collider);
  r.field("rigidbody", &RayHitInfo::rigidbody);
  r.field("transform", &RayHitInfo::transform);
}

void PerFrameRaycast::reflect(platform::TypeBuilder<PerFrameRaycast>& t) { t.state("hitInfo", &PerFrameRaycast::hitInfo); }

void PerFrameRaycast::everyFrame() {
  // Cleared before anything can return, so a miss or an absent physics world leaves no old hit
  // behind.
  hitInfo = RayHitInfo();
  auto* physics = engine().module<platform::PhysicsWorld>();
  if (!physics) return;
  platform::RaycastHit hit;
  if (!physics->raycast(object().position(), object().forward(), hit)) return;
  hitInfo.hit = true;
  hitInfo.point = hit.point;
  hitInfo.normal = hit.normal;
  hitInfo.distance = hit.distance;
  hitInfo.collider = hit.collider;
  hitInfo.rigidbody = hit.rigidbody;
  // The hit's object is that of its rigid body when it has one (a body of several colliders).
  hitInfo.transform = hit.rigidbody ? &hit.rigidbody->object() : hit.object();
}

}  // namespace game

COGMARCH_REGISTER(game::PerFrameRaycast)
