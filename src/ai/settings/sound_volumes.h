/*
 * Five plain records of playback settings, one for each AI kind, with no behaviour beyond
 * describing themselves. Each hands its record name and a list of name and member pairs to a
 * RecordBuilder through a static reflect, so no object is needed to describe the type. The records
 * share no base class, so a field that several kinds have is declared and registered separately in
 * each. Volumes start at 1 and the distance at 10, which means a record nobody fills in plays at
 * full volume.
 */
#pragma once
// The sound volume group of each AI kind: one volume per clip of the matching clip group,
// and the maximum distance of the AI's audio source.

#include "platform/core/reflection.h"

namespace game {

// Hostile monster.
struct soundpara {
  // Pairs with soundgroup in the clip settings. The two are matched by meaning, not by spelling:
  // chasingSfx goes with chaseVolume, and woundedIdle with woundedVolume.
  static constexpr const char* kRecordName = "soundpara";
  // Each entry ties a string to a member pointer. The string is independent of the C++ identifier,
  // so renaming a member leaves the registered name alone unless the string is changed too, and a
  // new member stays unknown to the builder until it gets a line here.
  static void reflect(platform::RecordBuilder<soundpara>& r) {
    r.field("alertVolume", &soundpara::alertVolume);
    r.field("chaseVolume", &soundpara::chaseVolume);
    r.field("detectionVolume", &soundpara::detectionVolume);
    r.field("dieVolume", &soundpara::dieVolume);
    r.field("gotHitVolume", &soundpara::gotHitVolume);
    r.field("idleVolume", &soundpara::idleVolume);
    r.field("jumpVolume", &soundpara::jumpVolume);
    // One volume for the whole meleeAttackSfx list, so single blows can't be balanced against each
    // other here.
    r.field("meleeAttackVolume", &soundpara::meleeAttackVolume);
    // The clip group also has projectileImpactSfx, which has no volume of its own in this record.
    r.field("rangedAttackVolume", &soundpara::rangedAttackVolume);
    r.field("reloadVolume", &soundpara::reloadVolume);
    r.field("retreatVolume", &soundpara::retreatVolume);
    r.field("wanderingVolume", &soundpara::wanderingVolume);
    r.field("woundedVolume", &soundpara::woundedVolume);
    r.field("_maxDistance", &soundpara::_maxDistance);
  }
  // The range is a rule for whoever sets the value; the record stores the float as given, with no
  // clamping. The same holds for the other volumes.
  float alertVolume = 1;  // 0..1
  float chaseVolume = 1;  // 0..1
  float detectionVolume = 1;  // 0..1
  float dieVolume = 1;  // 0..1
  float gotHitVolume = 1;  // 0..1
  float idleVolume = 1;  // 0..1
  float jumpVolume = 1;  // 0..1
  float meleeAttackVolume = 1;  // 0..1
  float rangedAttackVolume = 1;  // 0..1
  float reloadVolume = 1;  // 0..1
  float retreatVolume = 1;  // 0..1
  float wanderingVolume = 1;  // 0..1
  float woundedVolume = 1;  // 0..1
  float _maxDistance = 10;  // m; the audio source's maximum distance (linear roll-off)
};

// Aggressive creature (the alert volume is spelled AlertVolume).
struct soundvol {
  // Pairs with songroup.
  static constexpr const char* kRecordName = "soundvol";
  static void reflect(platform::RecordBuilder<soundvol>& r) {
    // The capital A is in both the string and the member, while soundpara uses alertVolume. Code
    // that names this member for one of the two records won't compile for the other unchanged.
    r.field("AlertVolume", &soundvol::AlertVolume);
    r.field("chaseVolume", &soundvol::chaseVolume);
    r.field("detectionVolume", &soundvol::detectionVolume);
    r.field("dieVolume", &soundvol::dieVolume);
    r.field("gotHitVolume", &soundvol::gotHitVolume);
    r.field("idleVolume", &soundvol::idleVolume);
    r.field("jumpVolume", &soundvol::jumpVolume);
    r.field("meleeAttackVolume", &soundvol::meleeAttackVolume);
    r.field("rangedAttackVolume", &soundvol::rangedAttackVolume);
    r.field("reloadVolume", &soundvol::reloadVolume);
    r.field("retreatVolume", &soundvol::retreatVolume);
    r.field("wanderingVolume", &soundvol::wanderingVolume);
    r.field("woundedVolume", &soundvol::woundedVolume);
    r.field("_maxDistance", &soundvol::_maxDistance);
  }
  float AlertVolume = 1;  // 0..1
  float chaseVolume = 1;  // 0..1
  float detectionVolume = 1;  // 0..1
  float dieVolume = 1;  // 0..1
  float gotHitVolume = 1;  // 0..1
  float idleVolume = 1;  // 0..1
  float jumpVolume = 1;  // 0..1
  float meleeAttackVolume = 1;  // 0..1
  float rangedAttackVolume = 1;  // 0..1
  float reloadVolume = 1;  // 0..1
  float retreatVolume = 1;  // 0..1
  float wanderingVolume = 1;  // 0..1
  float woundedVolume = 1;  // 0..1
  float _maxDistance = 10;  // m; the audio source's maximum distance (linear roll-off)
};

// Passive creature.
struct soundvolo {
  // Pairs with soundingroup, whose five clips each have a volume here.
  static constexpr const char* kRecordName = "soundvolo";
  static void reflect(platform::RecordBuilder<soundvolo>& r) {
    r.field("dieVolume", &soundvolo::dieVolume);
    r.field("gotHitVolume", &soundvolo::gotHitVolume);
    r.field("idleVolume", &soundvolo::idleVolume);
    r.field("wanderingVolume", &soundvolo::wanderingVolume);
    // Takes the place of the chase and retreat volumes of the fighting kinds; this kind has
    // neither.
    r.field("fleeVolume", &soundvolo::fleeVolume);
    r.field("_maxDistance", &soundvolo::_maxDistance);
  }
  float dieVolume = 1;  // 0..1
  float gotHitVolume = 1;  // 0..1
  float idleVolume = 1;  // 0..1
  float wanderingVolume = 1;  // 0..1
  float fleeVolume = 1;  // 0..1
  float _maxDistance = 10;  // m; the audio source's maximum distance (linear roll-off)
};

// Defender (it has a detection volume but no detection sound).
struct soundparoma {
  // Pairs with soundigroup. There is no alert, retreat, wandering or wounded volume, as that group
  // has no such clips.
  static constexpr const char* kRecordName = "soundparoma";
  static void reflect(platform::RecordBuilder<soundparoma>& r) {
    r.field("chaseVolume", &soundparoma::chaseVolume);
    r.field("detectionVolume", &soundparoma::detectionVolume);
    r.field("dieVolume", &soundparoma::dieVolume);
    r.field("gotHitVolume", &soundparoma::gotHitVolume);
    r.field("idleVolume", &soundparoma::idleVolume);
    r.field("jumpVolume", &soundparoma::jumpVolume);
    r.field("meleeAttackVolume", &soundparoma::meleeAttackVolume);
    r.field("rangedAttackVolume", &soundparoma::rangedAttackVolume);
    r.field("reloadVolume", &soundparoma::reloadVolume);
    // Goes with followSfx, a clip that only the defender and companion groups have.
    r.field("followVolume", &soundparoma::followVolume);
    r.field("_maxDistance", &soundparoma::_maxDistance);
  }
  float chaseVolume = 1;  // 0..1
  float detectionVolume = 1;  // 0..1
  float dieVolume = 1;  // 0..1
  float gotHitVolume = 1;  // 0..1
  float idleVolume = 1;  // 0..1
  float jumpVolume = 1;  // 0..1
  float meleeAttackVolume = 1;  // 0..1
  float rangedAttackVolume = 1;  // 0..1
  float reloadVolume = 1;  // 0..1
  float followVolume = 1;  // 0..1
  float _maxDistance = 10;  // m; the audio source's maximum distance (linear roll-off)
};

// Companion.
struct soundvalo {
  // Pairs with soundsgroup, clip for clip. It has no attack, chase or wandering entries.
  static constexpr const char* kRecordName = "soundvalo";
  static void reflect(platform::RecordBuilder<soundvalo>& r) {
    r.field("dieVolume", &soundvalo::dieVolume);
    r.field("gotHitVolume", &soundvalo::gotHitVolume);
    r.field("idleVolume", &soundvalo::idleVolume);
    r.field("jumpVolume", &soundvalo::jumpVolume);
    r.field("followVolume", &soundvalo::followVolume);
    r.field("_maxDistance", &soundvalo::_maxDistance);
  }
  float dieVolume = 1;  // 0..1
  float gotHitVolume = 1;  // 0..1
  float idleVolume = 1;  // 0..1
  float jumpVolume = 1;  // 0..1
  float followVolume = 1;  // 0..1
  float _maxDistance = 10;  // m; the audio source's maximum distance (linear roll-off)
};

}  // namespace game
