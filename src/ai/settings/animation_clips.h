#pragma once
// The animation clip group of each AI kind. Clips play by name on the model's animation
// component. A list holds the clips of one action, of which one is drawn at random each
// time the action starts; a single clip is the action's only clip. Empty means none.

#include <memory>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/core/reflection.h"

namespace game {

using ClipList = std::vector<std::shared_ptr<platform::AnimationClip>>;
using Clip = std::shared_ptr<platform::AnimationClip>;

// Hostile monster.
struct animgroup {
  static constexpr const char* kRecordName = "animgroup";
  static void reflect(platform::RecordBuilder<animgroup>& r) {
    r.field("chasingAnim", &animgroup::chasingAnim);
    r.field("deathAnim", &animgroup::deathAnim);
    r.field("gotHitAnim", &animgroup::gotHitAnim);
    r.field("idleAnim", &animgroup::idleAnim);
    r.field("jumpAnim", &animgroup::jumpAnim);
    r.field("meleeAttackAnim", &animgroup::meleeAttackAnim);
    r.field("rangedAttackAnim", &animgroup::rangedAttackAnim);
    r.field("reloadAnim", &animgroup::reloadAnim);
    r.field("retreatAnim", &animgroup::retreatAnim);
    r.field("wanderingAnim", &animgroup::wanderingAnim);
    r.field("woundedIdle", &animgroup::woundedIdle);
  }
  ClipList chasingAnim;  // running toward a foe (loop)
  ClipList deathAnim;  // dying (once)
  ClipList gotHitAnim;  // flinching when hit (once)
  ClipList idleAnim;  // standing (loop)
  Clip jumpAnim;  // crossing an off-mesh link (wrap as authored)
  ClipList meleeAttackAnim;  // blows (once); index matches meleeAttackDamage and meleeAttackSfx
  Clip rangedAttackAnim;  // shooting (once)
  Clip reloadAnim;  // reloading (once)
  Clip retreatAnim;  // running away wounded (loop)
  ClipList wanderingAnim;  // walking while wandering or patrolling (loop)
  Clip woundedIdle;  // standing wounded after a retreat (loop)
};

// Aggressive creature.
struct animogroup {
  static constexpr const char* kRecordName = "animogroup";
  static void reflect(platform::RecordBuilder<animogroup>& r) {
    r.field("chasingAnim", &animogroup::chasingAnim);
    r.field("deathAnim", &animogroup::deathAnim);
    r.field("gotHitAnim", &animogroup::gotHitAnim);
    r.field("idleAnim", &animogroup::idleAnim);
    r.field("jumpAnim", &animogroup::jumpAnim);
    r.field("meleeAttackAnim", &animogroup::meleeAttackAnim);
    r.field("rangedAttackAnim", &animogroup::rangedAttackAnim);
    r.field("reloadAnim", &animogroup::reloadAnim);
    r.field("retreatAnim", &animogroup::retreatAnim);
    r.field("wanderingAnim", &animogroup::wanderingAnim);
    r.field("woundedIdle", &animogroup::woundedIdle);
  }
  ClipList chasingAnim;  // running toward a foe (loop)
  ClipList deathAnim;  // dying (once)
  ClipList gotHitAnim;  // flinching when hit (once)
  ClipList idleAnim;  // standing (loop)
  Clip jumpAnim;  // crossing an off-mesh link (wrap as authored)
  ClipList meleeAttackAnim;  // blows (once); index matches meleeAttackDamage and meleeAttackSfx
  Clip rangedAttackAnim;  // shooting (once)
  Clip reloadAnim;  // reloading (once)
  Clip retreatAnim;  // running away wounded (loop)
  ClipList wanderingAnim;  // walking while wandering or patrolling (loop)
  Clip woundedIdle;  // standing wounded after a retreat (loop)
};

// Passive creature.
struct animingroupiii {
  static constexpr const char* kRecordName = "animingroupiii";
  static void reflect(platform::RecordBuilder<animingroupiii>& r) {
    r.field("deathAnim", &animingroupiii::deathAnim);
    r.field("gotHitAnim", &animingroupiii::gotHitAnim);
    r.field("idleAnim", &animingroupiii::idleAnim);
    r.field("wanderingAnim", &animingroupiii::wanderingAnim);
    r.field("fleeAnim", &animingroupiii::fleeAnim);
  }
  ClipList deathAnim;  // dying (once)
  ClipList gotHitAnim;  // flinching when hit (once)
  ClipList idleAnim;  // standing (loop)
  ClipList wanderingAnim;  // walking while wandering or patrolling (loop)
  ClipList fleeAnim;  // fleeing (loop)
};

// Defender.
struct animigroup {
  static constexpr const char* kRecordName = "animigroup";
  static void reflect(platform::RecordBuilder<animigroup>& r) {
    r.field("chasingAnim", &animigroup::chasingAnim);
    r.field("deathAnim", &animigroup::deathAnim);
    r.field("gotHitAnim", &animigroup::gotHitAnim);
    r.field("idleAnim", &animigroup::idleAnim);
    r.field("jumpAnim", &animigroup::jumpAnim);
    r.field("meleeAttackAnim", &animigroup::meleeAttackAnim);
    r.field("rangedAttackAnim", &animigroup::rangedAttackAnim);
    r.field("reloadAnim", &animigroup::reloadAnim);
    r.field("followAnim", &animigroup::followAnim);
  }
  ClipList chasingAnim;  // running toward a foe (loop)
  ClipList deathAnim;  // dying (once)
  ClipList gotHitAnim;  // flinching when hit (once)
  ClipList idleAnim;  // standing (loop)
  Clip jumpAnim;  // crossing an off-mesh link (wrap as authored)
  ClipList meleeAttackAnim;  // blows (once); index matches meleeAttackDamage and meleeAttackSfx
  Clip rangedAttackAnim;  // shooting (once)
  Clip reloadAnim;  // reloading (once)
  ClipList followAnim;  // walking behind the player (loop)
};

// Companion.
struct animsgroup {
  static constexpr const char* kRecordName = "animsgroup";
  static void reflect(platform::RecordBuilder<animsgroup>& r) {
    r.field("deathAnim", &animsgroup::deathAnim);
    r.field("gotHitAnim", &animsgroup::gotHitAnim);
    r.field("idleAnim", &animsgroup::idleAnim);
    r.field("jumpAnim", &animsgroup::jumpAnim);
    r.field("followAnim", &animsgroup::followAnim);
  }
  Clip deathAnim;  // dying (once)
  Clip gotHitAnim;  // flinching when hit (once)
  Clip idleAnim;  // standing (loop)
  Clip jumpAnim;  // crossing an off-mesh link (wrap as authored)
  Clip followAnim;  // walking behind the player (loop)
};

}  // namespace game
