#pragma once
// The general setting group of each AI kind: health, death and its leftovers, the target,
// and the switches for warning, hearing and retreating. Templates are stored objects that
// are spawned as copies; `target` left empty is filled at start with the object tagged
// "Player".

#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace game {

// Hostile monster.
struct general {
  static constexpr const char* kRecordName = "general";
  static void reflect(platform::RecordBuilder<general>& r) {
    r.field("MessageAiOnDeath", &general::MessageAiOnDeath);
    r.field("MessageTargetOnDeath", &general::MessageTargetOnDeath);
    r.field("bloodDecalDead", &general::bloodDecalDead);
    r.field("botHealth", &general::botHealth);
    r.field("canAlert", &general::canAlert);
    r.field("canHear", &general::canHear);
    r.field("canRetreat", &general::canRetreat);
    r.field("disappearDelay", &general::disappearDelay);
    r.field("disappearOnDeath", &general::disappearOnDeath);
    r.field("hitParticleFx", &general::hitParticleFx);
    r.field("leaveGoOffset", &general::leaveGoOffset);
    r.field("leaveGoOnDeath", &general::leaveGoOnDeath);
    r.field("ragdollPlayDieAnim", &general::ragdollPlayDieAnim);
    r.field("ragdollTemplate", &general::ragdollTemplate);
    r.field("ragdollifyOnDeath", &general::ragdollifyOnDeath);
    r.field("retreatHealth", &general::retreatHealth);
    r.field("target", &general::target);
  }
  std::string MessageAiOnDeath;      // broadcast to the AI's own object at death; empty: none
  std::string MessageTargetOnDeath;  // broadcast to the target at death; empty: none
  platform::ObjectRef bloodDecalDead;  // template laid on the ground under the body
  float botHealth = 100;               // hit points; dead at 0
  bool canAlert = true;                // warns nearby monsters on sight and on a hit
  bool canHear = false;                // reacts to the target's playing audio sources
  bool canRetreat = false;             // runs off once health is down to retreatHealth
  float disappearDelay = 2;            // seconds before a disappearing body goes
  bool disappearOnDeath = false;       // remove the body once its death clip and sounds end
  platform::ObjectRef hitParticleFx;   // template spawned at the feet on a hit and at death
  platform::Vec3 leaveGoOffset{0.5f, 0.5f, 0.5f};  // metres from the body
  platform::ObjectRef leaveGoOnDeath;  // template left behind at death
  bool ragdollPlayDieAnim = false;     // the ragdoll plays a death clip
  platform::ObjectRef ragdollTemplate;
  bool ragdollifyOnDeath = false;
  float retreatHealth = 10;            // health at or below which a retreating monster runs
  platform::ObjectRef target;          // the creature it watches and chases
};

// Aggressive creature.
struct genpara {
  static constexpr const char* kRecordName = "genpara";
  static void reflect(platform::RecordBuilder<genpara>& r) {
    r.field("bloodDecalDead", &genpara::bloodDecalDead);
    r.field("botHealth", &genpara::botHealth);
    r.field("canAlert", &genpara::canAlert);
    r.field("canHear", &genpara::canHear);
    r.field("canRetreat", &genpara::canRetreat);
    r.field("disappearDelay", &genpara::disappearDelay);
    r.field("disappearOnDeath", &genpara::disappearOnDeath);
    r.field("hitParticleFx", &genpara::hitParticleFx);
    r.field("leaveGoOffset", &genpara::leaveGoOffset);
    r.field("leaveGoOnDeath", &genpara::leaveGoOnDeath);
    r.field("ragdollPlayDieAnim", &genpara::ragdollPlayDieAnim);
    r.field("ragdollTemplate", &genpara::ragdollTemplate);
    r.field("ragdollifyOnDeath", &genpara::ragdollifyOnDeath);
    r.field("retreatHealth", &genpara::retreatHealth);
    r.field("target", &genpara::target);
  }
  platform::ObjectRef bloodDecalDead;
  float botHealth = 100;
  bool canAlert = true;
  bool canHear = false;
  bool canRetreat = false;
  float disappearDelay = 2;
  bool disappearOnDeath = false;
  platform::ObjectRef hitParticleFx;
  platform::Vec3 leaveGoOffset{0.5f, 0.5f, 0.5f};
  platform::ObjectRef leaveGoOnDeath;
  bool ragdollPlayDieAnim = false;
  platform::ObjectRef ragdollTemplate;
  bool ragdollifyOnDeath = false;
  float retreatHealth = 10;
  platform::ObjectRef target;
};

// Passive creature.
struct generaling {
  static constexpr const char* kRecordName = "generaling";
  static void reflect(platform::RecordBuilder<generaling>& r) {
    r.field("bloodDecalDead", &generaling::bloodDecalDead);
    r.field("botHealth", &generaling::botHealth);
    r.field("canHear", &generaling::canHear);
    r.field("disappearDelay", &generaling::disappearDelay);
    r.field("disappearOnDeath", &generaling::disappearOnDeath);
    r.field("hitParticleFx", &generaling::hitParticleFx);
    r.field("leaveGoOffset", &generaling::leaveGoOffset);
    r.field("leaveGoOnDeath", &generaling::leaveGoOnDeath);
    r.field("ragdollPlayDieAnim", &generaling::ragdollPlayDieAnim);
    r.field("ragdollTemplate", &generaling::ragdollTemplate);
    r.field("ragdollifyOnDeath", &generaling::ragdollifyOnDeath);
    r.field("target", &generaling::target);
  }
  platform::ObjectRef bloodDecalDead;
  float botHealth = 100;
  bool canHear = false;
  float disappearDelay = 2;
  bool disappearOnDeath = false;
  platform::ObjectRef hitParticleFx;
  platform::Vec3 leaveGoOffset{0.5f, 0.5f, 0.5f};
  platform::ObjectRef leaveGoOnDeath;
  bool ragdollPlayDieAnim = false;
  platform::ObjectRef ragdollTemplate;
  bool ragdollifyOnDeath = false;
  platform::ObjectRef target;
};

// Defender: no left-behind object; the command keys.
struct geni {
  static constexpr const char* kRecordName = "geni";
  static void reflect(platform::RecordBuilder<geni>& r) {
    r.field("bloodDecalDead", &geni::bloodDecalDead);
    r.field("botHealth", &geni::botHealth);
    r.field("disappearDelay", &geni::disappearDelay);
    r.field("disappearOnDeath", &geni::disappearOnDeath);
    r.field("hitParticleFx", &geni::hitParticleFx);
    r.field("ragdollPlayDieAnim", &geni::ragdollPlayDieAnim);
    r.field("ragdollTemplate", &geni::ragdollTemplate);
    r.field("ragdollifyOnDeath", &geni::ragdollifyOnDeath);
    r.field("target", &geni::target);
    r.field("followCommandKey", &geni::followCommandKey);
    r.field("stopCommandKey", &geni::stopCommandKey);
  }
  platform::ObjectRef bloodDecalDead;
  float botHealth = 100;
  float disappearDelay = 2;
  bool disappearOnDeath = false;
  platform::ObjectRef hitParticleFx;
  bool ragdollPlayDieAnim = false;
  platform::ObjectRef ragdollTemplate;
  bool ragdollifyOnDeath = false;
  platform::ObjectRef target;
  std::string followCommandKey = "f";  // key name that tells the ally to follow
  std::string stopCommandKey = "g";  // key name that tells the ally to stay
};

// Companion: no left-behind object; the command keys.
struct gener {
  static constexpr const char* kRecordName = "gener";
  static void reflect(platform::RecordBuilder<gener>& r) {
    r.field("bloodDecalDead", &gener::bloodDecalDead);
    r.field("botHealth", &gener::botHealth);
    r.field("disappearDelay", &gener::disappearDelay);
    r.field("disappearOnDeath", &gener::disappearOnDeath);
    r.field("hitParticleFx", &gener::hitParticleFx);
    r.field("ragdollPlayDieAnim", &gener::ragdollPlayDieAnim);
    r.field("ragdollTemplate", &gener::ragdollTemplate);
    r.field("ragdollifyOnDeath", &gener::ragdollifyOnDeath);
    r.field("target", &gener::target);
    r.field("followCommandKey", &gener::followCommandKey);
    r.field("stopCommandKey", &gener::stopCommandKey);
  }
  platform::ObjectRef bloodDecalDead;
  float botHealth = 100;
  float disappearDelay = 2;
  bool disappearOnDeath = false;
  platform::ObjectRef hitParticleFx;
  bool ragdollPlayDieAnim = false;
  platform::ObjectRef ragdollTemplate;
  bool ragdollifyOnDeath = false;
  platform::ObjectRef target;
  std::string followCommandKey = "f";  // key name that tells the ally to follow
  std::string stopCommandKey = "g";  // key name that tells the ally to stay
};

}  // namespace game
