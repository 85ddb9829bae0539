#pragma once
// Hit points of everything the robots can hurt or the player can destroy in the robot
// levels: the robots, destructible props and the robot-level player. Attackers call
// OnDamage with an amount and the side the blow came from. Each accepted hit fires the
// damage signals and a burst of the damage effect turned towards that side; at zero the
// death is counted by the level's GameScore, the die signals fire and a scorch mark is laid
// under the object. The component is switched off while it has nothing to do: only a hit
// on a regenerating object switches it on, until it is full again.

#include "platform/core/engine.h"
#include "platform/render/particles.h"
#include "robots/signals/SignalSender.h"

namespace game {

class Health : public platform::Component {
public:
  static constexpr const char* kTypeName = "Health";
  static void reflect(platform::TypeBuilder<Health>& t);

  float maxHealth = 100;       // ceiling of regeneration
  float health = 100;          // current hit points
  float regenerateSpeed = 0;   // points per regeneration tick (about a second); 0: none
  bool invincible = false;     // ignores all damage
  bool dead = false;           // set on death; ignores all damage afterwards
  platform::ObjectRef damageTemplate;         // damage particle effect, made once at creation
  platform::ObjectRef damageEffectTransform;  // parent of the effect; own transform when empty
  bool damageEffectCentered = true;           // leave the effect at its parent, not at the hit side
  platform::ObjectRef scorchMarkTemplate;     // decal laid under the object on death
  SignalSender damageSignals;  // on every accepted hit
  SignalSender dieSignals;     // once, on death

  static constexpr double kRegenerationPause = 3;  // seconds after a hit before regeneration
  static constexpr const char* kRegenerateRoutine = "Regenerate";

  // `fromDirection` points from this object towards the side the blow came from (zero when
  // there is none). Amounts of 0 or less, and hits on invincible or dead objects, do nothing.
  void OnDamage(float amount, platform::Vec3 fromDirection);

  void onCreate() override;
  void onEnable() override;

  platform::ObjectRef scorchMarkObject() const { return scorchMark; }
  platform::ParticleEmitter* damageEffectEmitter() const { return damageEffect.get(); }

private:
  platform::Routine regenerate();
  void layScorchMark();

  platform::ObjectRef scorchMark;
  float lastDamageTime = 0;
  platform::Ref<platform::ParticleEmitter> damageEffect;
  float damageEffectCenterYOffset = 0;
  float colliderRadiusHeuristic = 1;
};

}  // namespace game
