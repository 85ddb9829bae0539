#pragma once
// The animation parameter group of each AI kind: a playback speed per action (1 is the
// authored rate) and a cross-fade time per action, in seconds.

#include "platform/core/reflection.h"

namespace game {

// Hostile monster.
struct animpara {
  static constexpr const char* kRecordName = "animpara";
  static void reflect(platform::RecordBuilder<animpara>& r) {
    r.field("chasingAnimSpeed", &animpara::chasingAnimSpeed);
    r.field("deathAnimSpeed", &animpara::deathAnimSpeed);
    r.field("gotHitAnimSpeed", &animpara::gotHitAnimSpeed);
    r.field("idleAnimSpeed", &animpara::idleAnimSpeed);
    r.field("meleeAnimSpeed", &animpara::meleeAnimSpeed);
    r.field("rangedAnimSpeed", &animpara::rangedAnimSpeed);
    r.field("reloadAnimSpeed", &animpara::reloadAnimSpeed);
    r.field("retreatAnimSpeed", &animpara::retreatAnimSpeed);
    r.field("wanderAnimSpeed", &animpara::wanderAnimSpeed);
    r.field("woundedAnimSpeed", &animpara::woundedAnimSpeed);
    r.field("chaseBlendingTime", &animpara::chaseBlendingTime);
    r.field("deathBlendingTime", &animpara::deathBlendingTime);
    r.field("hitBlendingTime", &animpara::hitBlendingTime);
    r.field("idleBlendingTime", &animpara::idleBlendingTime);
    r.field("jumpBlendTime", &animpara::jumpBlendTime);
    r.field("meleeBlendingTime", &animpara::meleeBlendingTime);
    r.field("rangedBlendingTime", &animpara::rangedBlendingTime);
    r.field("reloadBlendingTime", &animpara::reloadBlendingTime);
    r.field("retreatBlendingTime", &animpara::retreatBlendingTime);
    r.field("wanderBlendingTime", &animpara::wanderBlendingTime);
    r.field("woundedBlendingTime", &animpara::woundedBlendingTime);
  }
  float chasingAnimSpeed = 1;  // playback speed
  float deathAnimSpeed = 1;  // playback speed
  float gotHitAnimSpeed = 1;  // playback speed
  float idleAnimSpeed = 1;  // playback speed
  float meleeAnimSpeed = 1;  // playback speed
  float rangedAnimSpeed = 1;  // playback speed
  float reloadAnimSpeed = 1;  // playback speed
  float retreatAnimSpeed = 1;  // playback speed
  float wanderAnimSpeed = 1;  // playback speed
  float woundedAnimSpeed = 1;  // playback speed
  float chaseBlendingTime = 0.3f;  // cross-fade seconds
  float deathBlendingTime = 0.3f;  // cross-fade seconds
  float hitBlendingTime = 0.3f;  // cross-fade seconds
  float idleBlendingTime = 0.3f;  // cross-fade seconds
  float jumpBlendTime = 0.3f;  // cross-fade seconds
  float meleeBlendingTime = 0.3f;  // cross-fade seconds
  float rangedBlendingTime = 0.3f;  // cross-fade seconds
  float reloadBlendingTime = 0.3f;  // cross-fade seconds
  float retreatBlendingTime = 0.3f;  // cross-fade seconds
  float wanderBlendingTime = 0.3f;  // cross-fade seconds
  float woundedBlendingTime = 0.3f;  // cross-fade seconds
};

// Aggressive creature.
struct animparamo {
  static constexpr const char* kRecordName = "animparamo";
  static void reflect(platform::RecordBuilder<animparamo>& r) {
    r.field("chasingAnimSpeed", &animparamo::chasingAnimSpeed);
    r.field("deathAnimSpeed", &animparamo::deathAnimSpeed);
    r.field("gotHitAnimSpeed", &animparamo::gotHitAnimSpeed);
    r.field("idleAnimSpeed", &animparamo::idleAnimSpeed);
    r.field("meleeAnimSpeed", &animparamo::meleeAnimSpeed);
    r.field("rangedAnimSpeed", &animparamo::rangedAnimSpeed);
    r.field("reloadAnimSpeed", &animparamo::reloadAnimSpeed);
    r.field("retreatAnimSpeed", &animparamo::retreatAnimSpeed);
    r.field("wanderingAnimSpeed", &animparamo::wanderingAnimSpeed);
    r.field("woundedAnimSpeed", &animparamo::woundedAnimSpeed);
    r.field("chaseBlendingTime", &animparamo::chaseBlendingTime);
    r.field("deathBlendingTime", &animparamo::deathBlendingTime);
    r.field("hitBlendingTime", &animparamo::hitBlendingTime);
    r.field("idleBlendingTime", &animparamo::idleBlendingTime);
    r.field("jumpBlendTime", &animparamo::jumpBlendTime);
    r.field("meleeBlendingTime", &animparamo::meleeBlendingTime);
    r.field("rangedBlendingTime", &animparamo::rangedBlendingTime);
    r.field("reloadBlendingTime", &animparamo::reloadBlendingTime);
    r.field("retreatBlendingTime", &animparamo::retreatBlendingTime);
    r.field("wanderBlendingTime", &animparamo::wanderBlendingTime);
    r.field("woundedBlendingTime", &animparamo::woundedBlendingTime);
  }
  float chasingAnimSpeed = 1;  // playback speed
  float deathAnimSpeed = 1;  // playback speed
  float gotHitAnimSpeed = 1;  // playback speed
  float idleAnimSpeed = 1;  // playback speed
  float meleeAnimSpeed = 1;  // playback speed
  float rangedAnimSpeed = 1;  // playback speed
  float reloadAnimSpeed = 1;  // playback speed
  float retreatAnimSpeed = 1;  // playback speed
  float wanderingAnimSpeed = 1;  // playback speed
  float woundedAnimSpeed = 1;  // playback speed
  float chaseBlendingTime = 0.3f;  // cross-fade seconds
  float deathBlendingTime = 0.3f;  // cross-fade seconds
  float hitBlendingTime = 0.3f;  // cross-fade seconds
  float idleBlendingTime = 0.3f;  // cross-fade seconds
  float jumpBlendTime = 0.3f;  // cross-fade seconds
  float meleeBlendingTime = 0.3f;  // cross-fade seconds
  float rangedBlendingTime = 0.3f;  // cross-fade seconds
  float reloadBlendingTime = 0.3f;  // cross-fade seconds
  float retreatBlendingTime = 0.3f;  // cross-fade seconds
  float wanderBlendingTime = 0.3f;  // cross-fade seconds
  float woundedBlendingTime = 0.3f;  // cross-fade seconds
};

// Passive creature.
struct animparami {
  static constexpr const char* kRecordName = "animparami";
  static void reflect(platform::RecordBuilder<animparami>& r) {
    r.field("deathAnimSpeed", &animparami::deathAnimSpeed);
    r.field("fleeAnimSpeed", &animparami::fleeAnimSpeed);
    r.field("gotHitAnimSpeed", &animparami::gotHitAnimSpeed);
    r.field("idleAnimSpeed", &animparami::idleAnimSpeed);
    r.field("wanderingAnimSpeed", &animparami::wanderingAnimSpeed);
    r.field("deathBlendingTime", &animparami::deathBlendingTime);
    r.field("fleeBlendingTime", &animparami::fleeBlendingTime);
    r.field("gotHitBlendTime", &animparami::gotHitBlendTime);
    r.field("idleBlendingTime", &animparami::idleBlendingTime);
    r.field("wanderBlendingTime", &animparami::wanderBlendingTime);
  }
  float deathAnimSpeed = 1;  // playback speed
  float fleeAnimSpeed = 1;  // playback speed
  float gotHitAnimSpeed = 1;  // playback speed
  float idleAnimSpeed = 1;  // playback speed
  float wanderingAnimSpeed = 1;  // playback speed
  float deathBlendingTime = 0.3f;  // cross-fade seconds
  float fleeBlendingTime = 0.3f;  // cross-fade seconds
  float gotHitBlendTime = 0.3f;  // cross-fade seconds
  float idleBlendingTime = 0.3f;  // cross-fade seconds
  float wanderBlendingTime = 0.3f;  // cross-fade seconds
};

// Defender.
struct animpar {
  static constexpr const char* kRecordName = "animpar";
  static void reflect(platform::RecordBuilder<animpar>& r) {
    r.field("chasingAnimSpeed", &animpar::chasingAnimSpeed);
    r.field("deathAnimSpeed", &animpar::deathAnimSpeed);
    r.field("followAnimSpeed", &animpar::followAnimSpeed);
    r.field("gotHitAnimSpeed", &animpar::gotHitAnimSpeed);
    r.field("idleAnimSpeed", &animpar::idleAnimSpeed);
    r.field("meleeAnimSpeed", &animpar::meleeAnimSpeed);
    r.field("rangedAnimSpeed", &animpar::rangedAnimSpeed);
    r.field("reloadAnimSpeed", &animpar::reloadAnimSpeed);
    r.field("chaseBlendingTime", &animpar::chaseBlendingTime);
    r.field("deathBlendingTime", &animpar::deathBlendingTime);
    r.field("followBlendingTime", &animpar::followBlendingTime);
    r.field("hitBlendingTime", &animpar::hitBlendingTime);
    r.field("idleBlendingTime", &animpar::idleBlendingTime);
    r.field("jumpBlendingTime", &animpar::jumpBlendingTime);
    r.field("meleeBlendingTime", &animpar::meleeBlendingTime);
    r.field("rangedBlendingTime", &animpar::rangedBlendingTime);
    r.field("reloadBlendingTime", &animpar::reloadBlendingTime);
  }
  float chasingAnimSpeed = 1;  // playback speed
  float deathAnimSpeed = 1;  // playback speed
  float followAnimSpeed = 1;  // playback speed
  float gotHitAnimSpeed = 1;  // playback speed
  float idleAnimSpeed = 1;  // playback speed
  float meleeAnimSpeed = 1;  // playback speed
  float rangedAnimSpeed = 1;  // playback speed
  float reloadAnimSpeed = 1;  // playback speed
  float chaseBlendingTime = 0.3f;  // cross-fade seconds
  float deathBlendingTime = 0.3f;  // cross-fade seconds
  float followBlendingTime = 0.3f;  // cross-fade seconds
  float hitBlendingTime = 0.3f;  // cross-fade seconds
  float idleBlendingTime = 0.3f;  // cross-fade seconds
  float jumpBlendingTime = 0.3f;  // cross-fade seconds
  float meleeBlendingTime = 0.3f;  // cross-fade seconds
  float rangedBlendingTime = 0.3f;  // cross-fade seconds
  float reloadBlendingTime = 0.3f;  // cross-fade seconds
};

// Companion.
struct animparam {
  static constexpr const char* kRecordName = "animparam";
  static void reflect(platform::RecordBuilder<animparam>& r) {
    r.field("deathAnimSpeed", &animparam::deathAnimSpeed);
    r.field("followAnimSpeed", &animparam::followAnimSpeed);
    r.field("gotHitAnimSpeed", &animparam::gotHitAnimSpeed);
    r.field("idleAnimSpeed", &animparam::idleAnimSpeed);
    r.field("deathBlendingTime", &animparam::deathBlendingTime);
    r.field("followBlendingTime", &animparam::followBlendingTime);
    r.field("hitBlendingTime", &animparam::hitBlendingTime);
    r.field("idleBlendingTime", &animparam::idleBlendingTime);
    r.field("jumpBlendTime", &animparam::jumpBlendTime);
  }
  float deathAnimSpeed = 1;  // playback speed
  float followAnimSpeed = 1;  // playback speed
  float gotHitAnimSpeed = 1;  // playback speed
  float idleAnimSpeed = 1;  // playback speed
  float deathBlendingTime = 0.3f;  // cross-fade seconds
  float followBlendingTime = 0.3f;  // cross-fade seconds
  float hitBlendingTime = 0.3f;  // cross-fade seconds
  float idleBlendingTime = 0.3f;  // cross-fade seconds
  float jumpBlendTime = 0.3f;  // cross-fade seconds
};

}  // namespace game
