/*
 * Steers the spider to the position stored in onCreate, then ends its own work. On arrival
 * everyFrame fixes the position, stops the body, disables this component and switches the
 * animation behaviour off.
 */
#include "robots/SpiderReturnMoveController.h"

#include "platform/physics/physics.h"
#include "robots/AI.h"

namespace game {

using platform::Vec3;

void SpiderReturnMoveController::reflect(platform::TypeBuilder<SpiderReturnMoveController>& t) {
  t.field("motor", &SpiderReturnMoveController::motor);
  t.field("animationBehaviour", &SpiderReturnMoveController::animationBehaviour);
  t.state("character", &SpiderReturnMoveController::character);
  t.state("spawnPos", &SpiderReturnMoveController::spawnPos);
}

void SpiderReturnMoveController::onCreate() {
  character = platform::ObjectRef(motor ? &motor->object() : &object());
  spawnPos = character->position();
}

void SpiderReturnMoveController::everyFrame() {
  platform::SceneObject* self = character.get();
  MovementMotor* m = motor.get();
  if (!self || !m) return;
  Vec3 d = spawnPos - self->position();
  d.y = 0;
  // Full wish until one unit away, then it shrinks with the distance: half a unit left gives a
  // wish of 0.5.
  if (glm::length(d) > 1.0f) d = glm::normalize(d);
  m->movementDirection = d;
  // Arrival means within 0.1 unit, measured flat, so a height difference can't keep the spider
  // walking.
  if (glm::dot(d, d) >= 0.01f) return;
  self->setPosition(Vec3(spawnPos.x, self->position().y, spawnPos.z));
  // Leftover velocity would carry the body off the spot again.
  if (auto* rb = self->getComponent<platform::RigidBody>()) {
    rb->setVelocity(Vec3(0.0f));
    rb->setAngularVelocity(Vec3(0.0f));
  }
  m->movementDirection = Vec3(0.0f);
  setEnabled(false);
  switchBehaviour(animationBehaviour, false);
}

}  // namespace game

COGMARCH_REGISTER(game::SpiderReturnMoveController)
