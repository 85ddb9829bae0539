/*
 * Gives creatures their view, hearing and turning, and reads the player's orders. The turning
 * functions flatten the direction to the ground plane before using it, so height differences drop
 * out. Hearing works in two steps: listenTo gathers the target's sources, then hears asks them
 * whether they play.
 */
#include "ai/ai_senses.h"

#include "platform/input/input.h"

namespace game::ai {

using platform::Vec3;

std::vector<platform::Collider*> viewSphere(platform::SceneObject& self, Vec3 localCenter, float radius, uint32_t mask) {
  auto* physics = self.engine().module<platform::PhysicsWorld>();
  if (!physics) return {};
  return physics->overlapSphere(self.transformPoint(localCenter), radius, mask);
}

bool clearLine(platform::Engine& engine, Vec3 from, Vec3 to, uint32_t obstruction) {
  auto* physics = engine.module<platform::PhysicsWorld>();
  // Without a physics world nothing can block the line, so it counts as clear, while viewSphere
  // then finds nothing.
  return !physics || !physics->linecast(from, to, obstruction);
}

namespace {
Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }
}  // namespace

float facingAngle(const platform::SceneObject& self, Vec3 point) {
  const Vec3 to = flat(point - self.position());
  if (glm::length(to) < 1e-6f) return 0.0f;
  return platform::angleBetween(flat(self.forward()), to);
}

float turnToward(platform::SceneObject& self, Vec3 point, float factor, float dt) {
  const Vec3 to = flat(point - self.position());
  // Straight above or below, the flattened direction has almost no length and gives no heading, so
  // the rotation stays. Otherwise a factor of 5 with dt 0.02 covers a tenth of the remaining turn,
  // which makes the turn slow down as it closes.
  if (glm::length(to) >= 1e-6f)
    self.setRotation(platform::slerp(self.rotation(), platform::lookRotation(to, platform::kUp), factor * dt));
  return facingAngle(self, point);
}

void face(platform::SceneObject& self, Vec3 point) {
  const Vec3 to = flat(point - self.position());
  if (glm::length(to) >= 1e-6f) self.setRotation(platform::lookRotation(to, platform::kUp));
}

void levelBody(platform::SceneObject& self, platform::NavAgent* nav) {
  if (nav) nav->stop();
  const platform::Quat q = self.rotation();
  // Dropping x and z shortens the quaternion, so it is normalized again before use as a rotation.
  self.setRotation(platform::normalizedOrIdentity(platform::Quat(q.w, 0.0f, q.y, 0.0f)));
}

void Hearing::listenTo(const platform::SceneObject& target) {
  own = target.getComponent<platform::AudioSource>();
  // Cleared first, so the sources of an earlier target are no longer heard.
  all.clear();
  for (auto* s : target.getComponentsInChildren<platform::AudioSource>()) all.emplace_back(s);
}

bool Hearing::hears(float distance, float range) const {
  if (distance > range) return false;
  if (platform::AudioSource* s = own.get(); s && s->isPlaying()) return true;
  for (auto& r : all)
    if (platform::AudioSource* s = r.get(); s && s->isPlaying()) return true;
  return false;
}

Order orderThisFrame(platform::Engine& engine, const std::string& followKey, const std::string& stayKey) {
  auto* input = engine.module<platform::Input>();
  if (!input) return Order::None;
  if (input->keyDown(stayKey)) return Order::Stay;
  if (input->keyDown(followKey)) return Order::Follow;
  return Order::None;
}

}  // namespace game::ai
