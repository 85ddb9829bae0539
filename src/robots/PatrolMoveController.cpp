/*
 * Walks a robot along a patrol route by writing the direction of the next point into its motor.
 * Enabling picks the point to start from, each frame steers to it, and reaching it moves the index
 * on. The robot is also entered in the route's list of patrollers, from start until destruction.
 */
#include "robots/PatrolMoveController.h"

namespace game {

using platform::Vec3;

void PatrolMoveController::reflect(platform::TypeBuilder<PatrolMoveController>& t) {
  t.field("motor", &PatrolMoveController::motor);
  t.field("patrolRoute", &PatrolMoveController::patrolRoute);
  t.field("patrolPointRadius", &PatrolMoveController::patrolPointRadius);
  t.state("character", &PatrolMoveController::character);
  t.state("nextPatrolPoint", &PatrolMoveController::nextPatrolPoint);
  t.state("patrolDirection", &PatrolMoveController::patrolDirection);
}

platform::SceneObject* PatrolMoveController::body() const {
  // Before start has stored the character, the motor's object, or else this one, stands in.
  if (platform::SceneObject* c = character.get()) return c;
  return motor ? &motor->object() : &object();
}

void PatrolMoveController::start() {
  character = platform::ObjectRef(body());
  platform::SceneObject* parent = object().parent();
  // The parent is what gets registered, if there is one; onDestroy must hand over the same object
  // for the entry to be found.
  if (PatrolRoute* route = patrolRoute.get()) route->Register(parent ? *parent : object());
}

void PatrolMoveController::onEnable() {
  if (PatrolRoute* route = patrolRoute.get()) nextPatrolPoint = route->GetClosestPatrolPoint(object().position());
}

void PatrolMoveController::onDestroy() {
  platform::SceneObject* parent = object().parent();
  if (PatrolRoute* route = patrolRoute.get()) route->UnRegister(parent ? *parent : object());
}

void PatrolMoveController::advance() {
  const int count = patrolRoute->pointCount();
  nextPatrolPoint += patrolDirection;
  if (nextPatrolPoint < 0) {
    nextPatrolPoint = 1;
    patrolDirection = 1;
  } else if (nextPatrolPoint >= count) {
    if (patrolRoute->pingPong) {
      patrolDirection = -1;
      // With four points, stepping past index 3 turns back to 2; stepping below 0 turns forward to
      // 1.
      nextPatrolPoint = count - 2;
    } else {
      nextPatrolPoint = 0;
    }
  }
}

void PatrolMoveController::everyFrame() {
  PatrolRoute* route = patrolRoute.get();
  MovementMotor* m = motor.get();
  if (!route || route->pointCount() == 0 || !m) return;
  Vec3 d = route->pointPosition(nextPatrolPoint) - body()->position();
  d.y = 0;
  if (glm::dot(d, d) < patrolPointRadius * patrolPointRadius) advance();
  // Offsets under a metre keep their length, so the robot slows as it nears the point.
  if (glm::length(d) > 1.0f) d = glm::normalize(d);
  m->movementDirection = d;
  m->facingDirection = d;
}

}  // namespace game

COGMARCH_REGISTER(game::PatrolMoveController)
