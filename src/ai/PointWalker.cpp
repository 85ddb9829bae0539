/*
 * Each call of walk() chooses a velocity towards the current point, then lets a close player
 * override it with a halt and a stare. It relies on onCreate() having put the creature into entry
 * 0 and on start() having looked up the player. Movement goes through the rigid body, while
 * turning and clips work without one.
 */
#include "ai/PointWalker.h"

#include <cmath>
#include <optional>

#include "platform/animation/animation.h"
#include "platform/physics/physics.h"
#include "player/warn_once.h"

namespace game {

void PointWalker::reflect(platform::TypeBuilder<PointWalker>& t) {
  t.field("Waypoint", &PointWalker::Waypoint);
  t.field("speed", &PointWalker::speed);
  t.field("loop", &PointWalker::loop);
  t.field("distance", &PointWalker::distance);
  t.state("currentWaypoint", &PointWalker::currentWaypoint);
  t.state("other", &PointWalker::other);
}

void PointWalker::onCreate() {
  if (Waypoint.empty()) return warnOnce(*this, warnedNoPoints_, "The point walker has no points to walk: ");
  Waypoint[0] = object().handle();
  for (size_t i = 1; i < Waypoint.size(); ++i)
    if (!Waypoint[i]) warnOnce(*this, warnedUnsetPoint_, "The point walker has an unset point in its list: ");
}

void PointWalker::start() {
  platform::SceneObject* player = engine().findWithTag("Player");
  other = player ? player->handle() : platform::ObjectRef();
  if (!player) warnOnce(*this, warnedNoPlayer_, "The point walker finds no player to look at: ");
  if (!getComponent<platform::RigidBody>())
    warnOnce(*this, warnedNoBody_, "The point walker has no rigid body to move: ");
}

void PointWalker::crossFade(const char* clip) {
  if (auto* model = object().getComponentInChildren<platform::Animation>()) model->crossFade(clip);
}

void PointWalker::walk() {
  auto* body = getComponent<platform::RigidBody>();
  const platform::Vec3 here = object().position();
  platform::Vec3 velocity(0.0f);
  std::optional<platform::Vec3> aim;  // none while it has no current point
  const int count = static_cast<int>(Waypoint.size());
  if (currentWaypoint < count) {
    // A point the level left unset (or that is gone) counts as reached.
    platform::SceneObject* point = Waypoint[static_cast<size_t>(currentWaypoint)].get();
    const platform::Vec3 toPoint = point ? point->position() - here : platform::Vec3(0.0f);
    if (point) aim = point->position();
    // The reach test also keeps a zero offset away from normalize, which has no direction to give
    // for it.
    if (point && glm::length(toPoint) >= kReached) {
      velocity = glm::normalize(toPoint) * speed;
    } else {
      // The body keeps its velocity for this call; the next call steers for the next point.
      ++currentWaypoint;
      if (body) velocity = body->velocity();
    }
  } else if (loop) {
    // This call sets zero velocity. The next one finds entry 0, the creature itself, reached at
    // once and moves on to entry 1.
    currentWaypoint = 0;
  }
  if (body) body->setVelocity(velocity);

  platform::SceneObject* player = other.get();
  // With no player the distance is infinite, beyond any finite limit, so the code below never
  // reaches for a missing player.
  const float d = player ? glm::distance(player->position(), here) : INFINITY;
  // Fractions are dropped: with distance 5, a player 5.9 m away is stared at and one 6.0 m away is
  // not.
  staring_ = std::trunc(d) <= distance;
  if (!staring_) {
    if (body) body->setVelocity(velocity);
    // At entry 0 the aim is the creature's own position, which gives no direction to face.
    if (aim && *aim != here) object().lookAt(*aim);
    crossFade(movingClip_);
    return;
  }
  object().lookAt(player->position());
  if (body) body->setVelocity(platform::Vec3(0.0f));
  crossFade(standingClip_);
}

}  // namespace game
