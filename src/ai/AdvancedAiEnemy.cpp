#include "ai/AdvancedAiEnemy.h"

#include "ai/ai_hostile_actions.h"

namespace game {

namespace ai {

std::vector<std::pair<const char*, attackM>> enumValues(attackM*) {
  return {{"Melee", attackM::Melee}, {"Ranged", attackM::Ranged}, {"Melee_Ranged", attackM::Melee_Ranged}};
}
std::vector<std::pair<const char*, intelMode>> enumValues(intelMode*) {
  return {{"Stupid", intelMode::Stupid}, {"Smart", intelMode::Smart}};
}
std::vector<std::pair<const char*, patmode>> enumValues(patmode*) {
  return {{"In_Place", patmode::In_Place},
          {"Dynamic_Wandering", patmode::Dynamic_Wandering},
          {"Waypoints", patmode::Waypoints}};
}

void EnemyKind::warnAboutLayers(platform::Component& ai, const layergroup& layers, const platform::SceneObject* target) {
  const std::string& name = ai.object().name();
  const platform::ObjectRef self(&ai.object());
  if (layers.targetUniqueLayer == 0)
    ai.engine().log().warning("You did not assign a unique layer for the target: " + (target ? target->name() : std::string()) +
                                  ", in AI: " + name,
                              self);
  if (layers.viewObstructionLayer == 0)
    ai.engine().log().warning("You did not assign the view's obstruction layer for AI: " + name, self);
}

template class HostileMind<AdvancedAiEnemy, EnemyKind>;

}  // namespace ai

void AdvancedAiEnemy::reflect(platform::TypeBuilder<AdvancedAiEnemy>& t) {
  reflectShared(t);
  t.field("navigationRanges", &AdvancedAiEnemy::navigationRanges);
  t.state<float>("dist2", &AdvancedAiEnemy::dist2);
  t.state<platform::Vec3>("dPositionn", &AdvancedAiEnemy::dPositionn);
  t.state<platform::ObjectRef>("companionGo", &AdvancedAiEnemy::companionGo);
  t.state<float>("comHealth", &AdvancedAiEnemy::comHealth);
  t.state<bool>("mainTarget", &AdvancedAiEnemy::mainTarget);
  t.state<bool>("goCompanion", &AdvancedAiEnemy::goCompanion);
  t.state<bool>("rotateUpdateFromDefender", &AdvancedAiEnemy::rotateUpdateFromDefender);
  t.message("GotHitFromDefender", &AdvancedAiEnemy::GotHitFromDefender);
  t.message("GetPosition", &AdvancedAiEnemy::GetPosition);
}

void AdvancedAiEnemy::GotHitFromDefender(float amount) {
  general& g = generalParameters;
  if (g.botHealth > 0) {
    stopAgent();
    destroyPlainFx();
    if (!rangedAttacksSwitch) stopRoutines("RangedDelay");
    if (!meleeAttacksSwitch) stopRoutines("MeleeDelay");
    if (!wanderingSwitch) {
      stopRoutines("IdleInWandering");
      rotateUpdateFromDefender = true;
    }
    g.botHealth -= amount;
    ai::crossFadeDrawn(anim(), engine().random(), animations.gotHitAnim, chosenHit, animationParameters.hitBlendingTime);
    if (g.botHealth == 0) GoDeath();
  }
  if (g.botHealth > 0) {
    if (sounds.gotHitSfx) ai::play(audio(), sounds.gotHitSfx, soundsVolume.gotHitVolume, false);
    if (isExited || isIdle) {
      ai::queueDrawn(anim(), engine().random(), animations.idleAnim, animationParameters.idleBlendingTime);
      rotateUpdateFromDefender = true;
    }
    isHit = true;
  }
}

void AdvancedAiEnemy::GetPosition(platform::Vec3 defenderPosition) { dPositionn = defenderPosition; }

}  // namespace game

COGMARCH_REGISTER(game::AdvancedAiEnemy)
