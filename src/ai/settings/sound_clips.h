#pragma once
// The sound clip group of each AI kind. An empty clip means the action makes no sound.

#include <memory>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/core/reflection.h"

namespace game {

using Sound = std::shared_ptr<platform::AudioClip>;
using SoundList = std::vector<Sound>;

// Hostile monster.
struct soundgroup {
  static constexpr const char* kRecordName = "soundgroup";
  static void reflect(platform::RecordBuilder<soundgroup>& r) {
    r.field("alertSfx", &soundgroup::alertSfx);
    r.field("chasingSfx", &soundgroup::chasingSfx);
    r.field("detectionSfx", &soundgroup::detectionSfx);
    r.field("dieSfx", &soundgroup::dieSfx);
    r.field("gotHitSfx", &soundgroup::gotHitSfx);
    r.field("idleSfx", &soundgroup::idleSfx);
    r.field("jumpSfx", &soundgroup::jumpSfx);
    r.field("meleeAttackSfx", &soundgroup::meleeAttackSfx);
    r.field("projectileImpactSfx", &soundgroup::projectileImpactSfx);
    r.field("rangedAttackSfx", &soundgroup::rangedAttackSfx);
    r.field("reloadSfx", &soundgroup::reloadSfx);
    r.field("retreatSfx", &soundgroup::retreatSfx);
    r.field("wanderingSfx", &soundgroup::wanderingSfx);
    r.field("woundedIdle", &soundgroup::woundedIdle);
  }
  Sound alertSfx;  // warning others (one-shot)
  Sound chasingSfx;  // chasing (looped)
  Sound detectionSfx;  // first sight of the target (one-shot)
  Sound dieSfx;  // death, at the body's position
  Sound gotHitSfx;  // being hit
  Sound idleSfx;  // standing
  Sound jumpSfx;  // entering an off-mesh link
  SoundList meleeAttackSfx;  // blows; index matches meleeAttackAnim
  Sound projectileImpactSfx;  // handed to each projectile
  Sound rangedAttackSfx;  // firing
  Sound reloadSfx;  // reloading
  Sound retreatSfx;  // retreating (looped)
  Sound wanderingSfx;  // wandering and patrolling (looped)
  Sound woundedIdle;  // standing wounded (looped)
};

// Aggressive creature.
struct songroup {
  static constexpr const char* kRecordName = "songroup";
  static void reflect(platform::RecordBuilder<songroup>& r) {
    r.field("alertSfx", &songroup::alertSfx);
    r.field("chasingSfx", &songroup::chasingSfx);
    r.field("detectionSfx", &songroup::detectionSfx);
    r.field("dieSfx", &songroup::dieSfx);
    r.field("gotHitSfx", &songroup::gotHitSfx);
    r.field("idleSfx", &songroup::idleSfx);
    r.field("jumpSfx", &songroup::jumpSfx);
    r.field("meleeAttackSfx", &songroup::meleeAttackSfx);
    r.field("projectileImpactSfx", &songroup::projectileImpactSfx);
    r.field("rangedAttackSfx", &songroup::rangedAttackSfx);
    r.field("reloadSfx", &songroup::reloadSfx);
    r.field("retreatSfx", &songroup::retreatSfx);
    r.field("wanderingSfx", &songroup::wanderingSfx);
    r.field("woundedIdle", &songroup::woundedIdle);
  }
  Sound alertSfx;  // warning others (one-shot)
  Sound chasingSfx;  // chasing (looped)
  Sound detectionSfx;  // first sight of the target (one-shot)
  Sound dieSfx;  // death, at the body's position
  Sound gotHitSfx;  // being hit
  Sound idleSfx;  // standing
  Sound jumpSfx;  // entering an off-mesh link
  SoundList meleeAttackSfx;  // blows; index matches meleeAttackAnim
  Sound projectileImpactSfx;  // handed to each projectile
  Sound rangedAttackSfx;  // firing
  Sound reloadSfx;  // reloading
  Sound retreatSfx;  // retreating (looped)
  Sound wanderingSfx;  // wandering and patrolling (looped)
  Sound woundedIdle;  // standing wounded (looped)
};

// Passive creature.
struct soundingroup {
  static constexpr const char* kRecordName = "soundingroup";
  static void reflect(platform::RecordBuilder<soundingroup>& r) {
    r.field("dieSfx", &soundingroup::dieSfx);
    r.field("gotHitSfx", &soundingroup::gotHitSfx);
    r.field("idleSfx", &soundingroup::idleSfx);
    r.field("wanderingSfx", &soundingroup::wanderingSfx);
    r.field("fleeSfx", &soundingroup::fleeSfx);
  }
  Sound dieSfx;  // death, at the body's position
  Sound gotHitSfx;  // being hit
  Sound idleSfx;  // standing
  Sound wanderingSfx;  // wandering and patrolling (looped)
  Sound fleeSfx;  // fleeing (looped)
};

// Defender.
struct soundigroup {
  static constexpr const char* kRecordName = "soundigroup";
  static void reflect(platform::RecordBuilder<soundigroup>& r) {
    r.field("chasingSfx", &soundigroup::chasingSfx);
    r.field("dieSfx", &soundigroup::dieSfx);
    r.field("gotHitSfx", &soundigroup::gotHitSfx);
    r.field("idleSfx", &soundigroup::idleSfx);
    r.field("jumpSfx", &soundigroup::jumpSfx);
    r.field("meleeAttackSfx", &soundigroup::meleeAttackSfx);
    r.field("projectileImpactSfx", &soundigroup::projectileImpactSfx);
    r.field("rangedAttackSfx", &soundigroup::rangedAttackSfx);
    r.field("reloadSfx", &soundigroup::reloadSfx);
    r.field("followSfx", &soundigroup::followSfx);
  }
  Sound chasingSfx;  // chasing (looped)
  Sound dieSfx;  // death, at the body's position
  Sound gotHitSfx;  // being hit
  Sound idleSfx;  // standing
  Sound jumpSfx;  // entering an off-mesh link
  SoundList meleeAttackSfx;  // blows; index matches meleeAttackAnim
  Sound projectileImpactSfx;  // handed to each projectile
  Sound rangedAttackSfx;  // firing
  Sound reloadSfx;  // reloading
  Sound followSfx;  // following (looped)
};

// Companion.
struct soundsgroup {
  static constexpr const char* kRecordName = "soundsgroup";
  static void reflect(platform::RecordBuilder<soundsgroup>& r) {
    r.field("dieSfx", &soundsgroup::dieSfx);
    r.field("gotHitSfx", &soundsgroup::gotHitSfx);
    r.field("idleSfx", &soundsgroup::idleSfx);
    r.field("jumpSfx", &soundsgroup::jumpSfx);
    r.field("followSfx", &soundsgroup::followSfx);
  }
  Sound dieSfx;  // death, at the body's position
  Sound gotHitSfx;  // being hit
  Sound idleSfx;  // standing
  Sound jumpSfx;  // entering an off-mesh link
  Sound followSfx;  // following (looped)
};

}  // namespace game
