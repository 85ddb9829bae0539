/*
 * Finds places an agent can walk to and carries it over off-mesh links. Both draws pass their
 * candidate through the same path query, so without a navigation module they come back empty.
 * State between calls stays with the caller: the last flight point drawn and whether the jump
 * sound has played.
 */
#include "ai/ai_paths.h"

#include "ai/ai_clips.h"
#include "ai/ai_voice.h"
#include "platform/core/object.h"

namespace game::ai {

using platform::Vec3;

bool arrived(const platform::NavAgent* nav, float arrivalDistance) {
  return nav && nav->remainingDistance() <= arrivalDistance;
}

bool reachable(platform::Engine& engine, Vec3 from, Vec3 to) {
  auto* nav = engine.module<platform::NavigationModule>();
  if (!nav) return false;
  platform::NavPath path;
  return nav->calculatePath(from, to, platform::kNavWalkableOnly, path);
}

std::optional<Vec3> drawWanderPoint(platform::Engine& engine, Vec3 from, float radius) {
  platform::Random& random = engine.random();
  // Two independent draws fill a square, not a circle: with radius 10, u = 0.5 and v = -1 give (x
  // + 5, y, z - 10).
  const float u = random.range(-1.0f, 1.0f);
  const float v = random.range(-1.0f, 1.0f);
  const Vec3 point(from.x + u * radius, from.y, from.z + v * radius);
  if (!reachable(engine, from, point)) return std::nullopt;
  return point;
}

Vec3 flightOffset(int r, float d) {
  switch (r) {
    case 0: return Vec3(0, 0, -d);
    case 1: return Vec3(-d, 0, 0);
    case 2: return Vec3(d, 0, 0);
    case 3: return Vec3(d, 0, d);
    case 4: return Vec3(d, 0, -d);
    case 5: return Vec3(-d, 0, d);
    case 6: return Vec3(-d, 0, -d);
    default: return Vec3(0.0f);
  }
}

std::optional<Vec3> drawFlightPoint(const platform::SceneObject& self, float distance, Vec3& previous, int maxDraws) {
  platform::Engine& engine = self.engine();
  const Vec3 from = self.position();
  for (int i = 0; i < maxDraws; ++i) {
    const int r = engine.random().range(0, 8);
    const Vec3 point = r == 7 ? previous : from + platform::rotateVector(self.rotation(), flightOffset(r, distance));
    // Stored before the test, so choice 7 repeats the latest draw even when that one was
    // unreachable.
    previous = point;
    if (reachable(engine, from, point)) return point;
  }
  return std::nullopt;
}

bool crossLink(const Body& body, float jumpSpeed, const Clip& jump, float blend, const Sound& jumpSfx, float volume,
               bool& playedJump) {
  if (!body.onLink()) {
    playedJump = false;
    return false;
  }
  platform::NavAgent* agent = body.agent();
  agent->speed = jumpSpeed;
  if (jump) {
    const platform::NavLinkData link = agent->currentOffMeshLink();
    // Straight length over speed gives the crossing in seconds: 6 m at speed 3 takes 2 s, so a 1 s
    // clip runs at 0.5. A link of no length leaves the clip's speed alone.
    const float crossing = glm::distance(link.start, link.end) / agent->speed;
    if (platform::AnimationState* state = body.anim() ? body.anim()->state(jump->name()) : nullptr)
      if (crossing > 0) state->setSpeed(jump->length() / crossing);
    if (!isPlaying(body.anim(), jump)) crossFade(body.anim(), jump, blend);
  }
  if (jumpSfx && !playedJump) {
    stop(body.source());
    oneShot(body.source(), jumpSfx, volume);
    playedJump = true;
  }
  return true;
}

}  // namespace game::ai
