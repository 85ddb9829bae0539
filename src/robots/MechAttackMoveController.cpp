/*
 * Drives a mech towards the player and shoots at it. Each frame the controller writes the facing
 * and movement wishes into its motor, asks the pursuit state whether a new look is due, and fires
 * if that look went well. The result of a look stays in force until the next one, so shots can
 * fall between looks. Enabling restarts the pursuit clocks that the frame code measures against.
 */
#include "robots/MechAttackMoveController.h"

#include "robots/AI.h"

namespace game {

using platform::Vec3;

void MechAttackMoveController::reflect(platform::TypeBuilder<MechAttackMoveController>& t) {
  t.field("motor", &MechAttackMoveController::motor);
  t.field("head", &MechAttackMoveController::head);
  t.field("targetDistanceMin", &MechAttackMoveController::targetDistanceMin);
  t.field("targetDistanceMax", &MechAttackMoveController::targetDistanceMax);
  t.field("weaponBehaviours", &MechAttackMoveController::weaponBehaviours);
  t.field("fireFrequency", &MechAttackMoveController::fireFrequency);
  t.state("character", &MechAttackMoveController::character);
  t.state("player", &MechAttackMoveController::player);
  t.state("pursuit", &MechAttackMoveController::pursuit);
  t.state("firing", &MechAttackMoveController::firing);
  t.state("lastFireTime", &MechAttackMoveController::lastFireTime);
  t.state("nextWeaponToFire", &MechAttackMoveController::nextWeaponToFire);
}

void MechAttackMoveController::onCreate() {
  character = platform::ObjectRef(motor ? &motor->object() : &object());
  player = platform::ObjectRef(engine().findWithTag("Player"));
}

void MechAttackMoveController::onEnable() {
  const float now = static_cast<float>(engine().time().time);
  pursuit.inRange = false;
  // The first look waits a second, and the lost-track time counts from now, not from an earlier
  // pursuit.
  pursuit.nextRaycastTime = now + 1;
  pursuit.lastRaycastSuccessfulTime = pursuit.noticeTime = now;
}

bool MechAttackMoveController::aimingAtPlayer() const {
  platform::SceneObject* h = head.get();
  platform::SceneObject* p = player.get();
  if (!h || !p) return false;
  Vec3 toPlayer = p->position() - h->position();
  // Height is ignored in the offset to the player, though the head's own pitch still counts
  // towards the angle.
  toPlayer.y = 0;
  return platform::angleBetween(h->forward(), toPlayer) < kAimTolerance;
}

void MechAttackMoveController::everyFrame() {
  platform::SceneObject* p = player.get();
  platform::SceneObject* self = character.get();
  MovementMotor* m = motor.get();
  if (!p || !self || !m) return;
  const float now = static_cast<float>(engine().time().time);
  float dist = 0;
  Vec3 u = flatDirection(self->position(), p->position(), dist);
  m->facingDirection = u;
  // Facing was written above, so the mech already turns during the pause while its feet stay put.
  if (now < pursuit.noticeTime + kNoticePause) {
    m->movementDirection = Vec3(0.0f);
    return;
  }
  m->movementDirection = pursuit.approach(dist, targetDistanceMin, targetDistanceMax) ? u : Vec3(0.0f);

  bool seen = false;
  AI* sight = findSiblingAI(*this);
  if (pursuit.lookDue(now, sight, seen)) {
    // Changes only when a look was due; in between, the old value holds.
    firing = seen && aimingAtPlayer();
    if (!seen && now - pursuit.lastRaycastSuccessfulTime > kLoseTrackAfter && sight) sight->OnLostTrack();
  }
  // With the default frequency of 2, shots are more than 0.5 seconds apart.
  if (firing && now - lastFireTime > 1 / fireFrequency) fire(now);
}

void MechAttackMoveController::fire(float now) {
  const int count = int(weaponBehaviours.size());
  // Empty slots are passed over: one of them must not silence the weapons after it.
  for (int tried = 0; tried < count; ++tried) {
    // With three weapons, next at 2 and slot 2 empty, the second try gives (2 + 1) % 3 = 0, and
    // the turn then passes to 1.
    const int slot = (nextWeaponToFire + tried) % count;
    platform::Component* weapon = weaponBehaviours[size_t(slot)].get();
    if (!weapon) continue;
    static const platform::MessageId kFire("Fire");
    weapon->sendMessage(kFire, {}, true);
    nextWeaponToFire = (slot + 1) % count;
    lastFireTime = now;
    return;
  }
}

}  // namespace game

COGMARCH_REGISTER(game::MechAttackMoveController)
