#pragma once
// A neutral creature that goes about its business (stands, wanders or walks its patrol
// route) while the player is near, and turns on the player for good once provoked: when a
// hit reaction ends, or when a creature of its kind or a hostile monster warns it. From
// then on it is the hostile mind (ai_hostile.h) against the player alone: no allies, no
// defenders, no death messages. While neutral it only turns its head toward a noise.
//
// Scene make-up as the monster's (AdvancedAiEnemy.h).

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

class AdvancedAiNpcAggressive;

namespace ai {
// The aggressive creature's setting groups and its own words.
struct AggressiveKind : HostileGroups<genpara, navigmovi, animogroup, animparamo, songroup, soundvol, laye, meleee, rang> {
  static constexpr bool kNpc = true;
  static constexpr const char* kWaypointsModeWarning = "You have to be in Waypoints mode first!";
  static float wanderSpeed(const animparamo& p) { return p.wanderingAnimSpeed; }
  static float alertVolume(const soundvol& v) { return v.AlertVolume; }
  static void warnAboutLayers(platform::Component& ai, const laye& layers, const platform::SceneObject* target);
};
}  // namespace ai

class AdvancedAiNpcAggressive : public ai::HostileMind<AdvancedAiNpcAggressive, ai::AggressiveKind> {
public:
  static constexpr const char* kTypeName = "AdvancedAiNpcAggressive";
  static void reflect(platform::TypeBuilder<AdvancedAiNpcAggressive>& t);
  using intelmode = ai::intelMode;

  navigmovi navigationMovement;
  navigmovi& navigation() { return navigationMovement; }
  const navigmovi& navigation() const { return navigationMovement; }

  bool neutral() const { return isNpc; }
};

}  // namespace game
