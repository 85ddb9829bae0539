/*
 * Chases the player by giving the motor a new target each frame, and zaps when close, facing the
 * player and recharged. The frame step decides and deals the damage at once; the arc routine then
 * adds the sound and the bolt. The random offset in zapNoise links the two, weakening the damage
 * and displacing the bolt, so it has to be set before the routine starts.
 */
#include "robots/BuzzerKamikazeControllerAndAi.h"

#include "platform/audio/audio.h"
#include "robots/Health.h"
#include "robots/SwarmAI.h"

namespace game {

using platform::Vec3;

void BuzzerKamikazeControllerAndAi::reflect(platform::TypeBuilder<BuzzerKamikazeControllerAndAi>& t) {
  t.field("motor", &BuzzerKamikazeControllerAndAi::motor);
  t.field("electricArc", &BuzzerKamikazeControllerAndAi::electricArc);
  t.field("zapSound", &BuzzerKamikazeControllerAndAi::zapSound);
  t.field("damageAmount", &BuzzerKamikazeControllerAndAi::damageAmount);
  t.state("player", &BuzzerKamikazeControllerAndAi::player);
  t.state("character", &BuzzerKamikazeControllerAndAi::character);
  t.state("spawnPos", &BuzzerKamikazeControllerAndAi::spawnPos);
  t.state("threatRange", &BuzzerKamikazeControllerAndAi::threatRange);
  t.state("direction", &BuzzerKamikazeControllerAndAi::direction);
  t.state("rechargeTimer", &BuzzerKamikazeControllerAndAi::rechargeTimer);
  t.state("audioSource", &BuzzerKamikazeControllerAndAi::audioSource);
  t.state("zapNoise", &BuzzerKamikazeControllerAndAi::zapNoise);
}

void BuzzerKamikazeControllerAndAi::onCreate() {
  character = platform::ObjectRef(motor ? &motor->object() : &object());
  player = platform::ObjectRef(engine().findWithTag("Player"));
  spawnPos = character->position();
  audioSource = getComponent<platform::AudioSource>();
}

void BuzzerKamikazeControllerAndAi::start() {
  // Without a player the frame step returns before touching the target, so the robot keeps its
  // spawn position as its goal.
  if (MovementMotor* m = motor.get()) m->movementTarget = spawnPos;
  threatRange = false;
}

void BuzzerKamikazeControllerAndAi::everyFrame() {
  platform::SceneObject* p = player.get();
  platform::SceneObject* self = character.get();
  MovementMotor* m = motor.get();
  if (!p || !self || !m) return;
  m->movementTarget = p->position();
  direction = p->position() - self->position();
  threatRange = false;
  if (glm::length(direction) < kThreatRange) {
    threatRange = true;
    m->movementTarget = Vec3(0.0f);  // swoop past, out of reach, then come again
  }
  // Runs down during the approach too, so a robot that has been chasing for a while can zap as
  // soon as it is in place.
  rechargeTimer -= engine().time().deltaTime;
  if (!(rechargeTimer < 0 && threatRange && glm::dot(self->forward(), direction) > 0.8f)) return;

  platform::Random& random = engine().random();
  // Drawn in two separate statements because C++ does not fix the order in which constructor
  // arguments are evaluated; this way x takes the first number and z the second.
  float nx = random.range(-1.0f, 1.0f);
  float nz = random.range(-1.0f, 1.0f);
  zapNoise = Vec3(nx, 0, nz) * 0.5f;
  // A wider miss hurts less: an offset of (0.3, 0, 0.4) has length 0.5, so the damage is divided
  // by 1.5, while a zero offset deals it in full. A player without Health still gets the arc and
  // the recharge.
  if (auto* h = p->getComponent<Health>())
    h->OnDamage(damageAmount / (glm::length(zapNoise) + 1), platform::normalizedOrZero(self->position() - p->position()));
  startRoutine(arc(), "Arc");
  // A random pause of one to two seconds keeps several robots from zapping in step.
  rechargeTimer = random.range(1.0f, 2.0f);
}

platform::Routine BuzzerKamikazeControllerAndAi::arc() {
  platform::LineRenderer* line = electricArc.get();
  // A line that is already enabled is taken as a bolt still showing, so this one is dropped along
  // with its sound. The damage has been dealt by then.
  if (!line || line->enabled()) co_return;
  if (platform::AudioSource* audio = audioSource.get(); audio && zapSound) audio->playOneShot(zapSound);
  // The offset is turned with the robot once, before the wait, so its later turning does not
  // change the value passed on. If the robot is gone, the offset is used unrotated.
  Vec3 noise = platform::rotateVector(character ? character->rotation() : platform::identityQuat(), zapNoise);
  co_await drawZapArc(electricArc, player, noise, SwarmAI::kZapSeconds);
}

}  // namespace game

COGMARCH_REGISTER(game::BuzzerKamikazeControllerAndAi)
