/*
 * Keeps the points of a route and the list of robots walking it. Controllers ask it for a starting
 * index and for point positions, while its trigger volume passes entering and leaving on to the AI
 * of registered robots.
 */
#include "robots/PatrolRoute.h"

#include <algorithm>
#include <limits>

#include "platform/physics/physics.h"
#include "robots/AI.h"

namespace game {

using platform::Vec3;

void PatrolRoute::reflect(platform::TypeBuilder<PatrolRoute>& t) {
  t.field("pingPong", &PatrolRoute::pingPong);
  t.field("patrolPoints", &PatrolRoute::patrolPoints);
  t.state("activePatrollers", &PatrolRoute::activePatrollers);
}

void PatrolRoute::Register(platform::SceneObject& patroller) { activePatrollers.emplace_back(&patroller); }

void PatrolRoute::UnRegister(platform::SceneObject& patroller) {
  platform::ObjectRef ref(&patroller);
  auto it = std::find(activePatrollers.begin(), activePatrollers.end(), ref);
  // One entry goes per call, so a robot registered twice needs two calls; an unknown one is
  // ignored.
  if (it != activePatrollers.end()) activePatrollers.erase(it);
}

Vec3 PatrolRoute::pointPosition(int index) const {
  if (index < 0 || index >= pointCount()) return Vec3(0.0f);
  PatrolPoint* p = patrolPoints[size_t(index)].get();
  return p ? p->position : Vec3(0.0f);
}

int PatrolRoute::GetClosestPatrolPoint(Vec3 position) {
  const int count = pointCount();
  if (count == 0) return 0;
  int closest = 0;
  float best = std::numeric_limits<float>::infinity();
  for (int i = 0; i < count; ++i) {
    PatrolPoint* p = patrolPoints[size_t(i)].get();
    if (!p) continue;
    // Refreshes the stored position that pointPosition returns later, including in the angle test
    // below.
    p->position = p->object().position();
    Vec3 d = p->position - position;
    float sq = glm::dot(d, d);
    // On equal distances the lower index wins.
    if (sq < best) {
      best = sq;
      closest = i;
    }
  }
  // In back-and-forth mode no point follows the last one, so there is nothing to skip to.
  if (pingPong && closest == count - 1) return closest;
  int next = (closest + 1) % count;
  Vec3 along = pointPosition(next) - pointPosition(closest);
  Vec3 toward = pointPosition(closest) - position;
  // A nearest point that lies behind along the route is skipped.
  if (platform::angleBetween(along, toward) > 120.0f) return next;
  return closest;
}

void PatrolRoute::tellPatroller(platform::Collider& other, bool inside) {
  platform::ObjectRef who(&other.object());
  // Other colliders, such as the player's, also cross the volume and are dropped here.
  if (std::find(activePatrollers.begin(), activePatrollers.end(), who) == activePatrollers.end()) return;
  AI* ai = other.object().getComponentInChildren<AI>(true);
  if (!ai) return;
  if (inside) ai->OnEnterInterestArea();
  else ai->OnExitInterestArea();
}

}  // namespace game

COGMARCH_REGISTER(game::PatrolRoute)
