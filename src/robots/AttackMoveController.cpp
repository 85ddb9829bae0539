/*
 * Steers a motor toward a moving spot near the player, worked out anew each frame. The angle
 * between the player's view and the direction to the robot decides both the distance to keep and
 * how the sideways step is chosen. The outcome is handed over as a facing and a movement
 * direction; the motor does the moving.
 */
#include "robots/AttackMoveController.h"

#include "robots/AI.h"

namespace game {

using platform::Vec3;

void AttackMoveController::reflect(platform::TypeBuilder<AttackMoveController>& t) {
  t.field("motor", &AttackMoveController::motor);
  t.field("targetDistanceFront", &AttackMoveController::targetDistanceFront);
  t.field("targetDistanceBack", &AttackMoveController::targetDistanceBack);
  t.field("weaponBehaviour", &AttackMoveController::weaponBehaviour);
  t.state("character", &AttackMoveController::character);
  t.state("player", &AttackMoveController::player);
  t.state("goingRight", &AttackMoveController::goingRight);
  t.state("directionChangeTime", &AttackMoveController::directionChangeTime);
}

void AttackMoveController::onCreate() {
  // Positions are measured on the motor's object when there is one, which may differ from the
  // object holding this component.
  character = platform::ObjectRef(motor ? &motor->object() : &object());
  player = platform::ObjectRef(engine().findWithTag("Player"));
}

void AttackMoveController::onEnable() { switchBehaviour(weaponBehaviour, true); }
void AttackMoveController::onDisable() { switchBehaviour(weaponBehaviour, false); }

void AttackMoveController::everyFrame() {
  platform::SceneObject* p = player.get();
  platform::SceneObject* self = character.get();
  MovementMotor* m = motor.get();
  if (!p || !self || !m) return;
  const float now = static_cast<float>(engine().time().time);

  Vec3 u = platform::normalizedOrZero(self->position() - p->position());
  m->facingDirection = -u;
  float a = platform::angleBetween(u, p->forward());
  if (a <= 30.0f) {
    if (now - directionChangeTime > kWeaveInterval) {
      goingRight = -goingRight;
      directionChangeTime = now;
    }
  } else {
    goingRight = platform::sign(glm::dot(-u, p->right()));
    // Restarting the clock while outside the 30 degree cone means the first side change comes a
    // full interval after the robot enters it.
    directionChangeTime = now;
  }
  // With the default distances, 0 degrees gives 2.5, 45 degrees gives 1.75 and 90 degrees gives 1.
  float distance = platform::lerp(targetDistanceFront, targetDistanceBack, a / 90.0f);
  Vec3 target = p->position() + u * distance;
  // From 120 degrees on, behind the player, the sideways step is dropped and the robot heads
  // straight for its spot.
  if (a < 120.0f) target += self->right() * goingRight;
  Vec3 d = target - self->position();
  d.y = 0;
  // Caps the length at 1 but keeps shorter offsets: 3 units away becomes 1, while 0.4 stays 0.4,
  // so the request shrinks close to the target.
  if (glm::length(d) > 1.0f) d = glm::normalize(d);
  m->movementDirection = d;
}

}  // namespace game

COGMARCH_REGISTER(game::AttackMoveController)
