#pragma once
// The game's monster: the hostile mind (ai_hostile.h) with the monster's setting groups.
// Beyond what the mind does for every hostile kind, the monster hunts the player's allies
// (defenders and companions) that come into view first, turns toward a defender that
// struck it, and sends its death messages.
//
// Scene make-up: the model is the first child and carries the animation component (clips
// named in the groups are added to it when missing); shooters have a second child
// "_ProjectileOrigin". An audio source, a sphere collider (the awareness sphere) and a
// navigation agent are added at start when missing. A solid collider on the object lets
// shots hit it.

#include "ai/ai_hostile.h"
#include "ai/settings/animation_clips.h"
#include "ai/settings/animation_parameters.h"
#include "ai/settings/attacks.h"
#include "ai/settings/general.h"
#include "ai/settings/layers.h"
#include "ai/settings/navigation.h"
#include "ai/settings/sound_clips.h"
#include "ai/settings/sound_volumes.h"

namespace game {

class AdvancedAiEnemy;

namespace ai {
// The monster's setting groups and its own words.
struct EnemyKind : HostileGroups<general, navmov, animgroup, animpara, soundgroup, soundpara, layergroup, meleeA, rangedA> {
  static constexpr bool kNpc = false;
  static constexpr const char* kWaypointsModeWarning = "You have to be in Static_Waypoints mode first!";
  static float wanderSpeed(const animpara& p) { return p.wanderAnimSpeed; }
  static float alertVolume(const soundpara& v) { return v.alertVolume; }
  static void warnAboutLayers(platform::Component& ai, const layergroup& layers, const platform::SceneObject* target);
};
}  // namespace ai

class AdvancedAiEnemy : public ai::HostileMind<AdvancedAiEnemy, ai::EnemyKind> {
public:
  static constexpr const char* kTypeName = "AdvancedAiEnemy";
  static void reflect(platform::TypeBuilder<AdvancedAiEnemy>& t);

  navmov navigationRanges;
  navmov& navigation() { return navigationRanges; }
  const navmov& navigation() const { return navigationRanges; }

  void GotHitFromDefender(float amount);
  void GetPosition(platform::Vec3 defenderPosition);

  platform::ObjectRef companion() const { return companionGo; }
  bool huntingAlly() const { return goCompanion; }
  bool turningToDefender() const { return rotateUpdateFromDefender; }
};

}  // namespace game
