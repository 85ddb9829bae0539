#pragma once
// The melee and ranged attack groups of the AI kinds that fight.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/reflection.h"
#include "platform/render/texture.h"

namespace game {

// Hostile monster.
struct meleeA {
  static constexpr const char* kRecordName = "meleeA";
  static void reflect(platform::RecordBuilder<meleeA>& r) {
    r.field("damageMethodName", &meleeA::damageMethodName);
    r.field("damageTimeNormalized", &meleeA::damageTimeNormalized);
    r.field("forceMeleeConclude", &meleeA::forceMeleeConclude);
    r.field("meleeAttackDamage", &meleeA::meleeAttackDamage);
    r.field("meleeAttacksInterval", &meleeA::meleeAttacksInterval);
  }
  std::string damageMethodName = "SubtractHealth";  // message sent to the target with the damage
  float damageTimeNormalized = 1;  // 0..1 of the blow clip after which the damage lands
  bool forceMeleeConclude = false;  // a playing blow clip is finished before the AI moves on
  std::vector<float> meleeAttackDamage;  // damage of each blow, by blow clip index
  float meleeAttacksInterval = 1;  // s of pause after each blow
};

// Aggressive creature.
struct meleee {
  static constexpr const char* kRecordName = "meleee";
  static void reflect(platform::RecordBuilder<meleee>& r) {
    r.field("damageMethodName", &meleee::damageMethodName);
    r.field("damageTimeNormalized", &meleee::damageTimeNormalized);
    r.field("forceMeleeConclude", &meleee::forceMeleeConclude);
    r.field("meleeAttackDamage", &meleee::meleeAttackDamage);
    r.field("meleeAttacksInterval", &meleee::meleeAttacksInterval);
  }
  std::string damageMethodName = "SubtractHealth";  // message sent to the target with the damage
  float damageTimeNormalized = 1;  // 0..1 of the blow clip after which the damage lands
  bool forceMeleeConclude = false;  // a playing blow clip is finished before the AI moves on
  std::vector<float> meleeAttackDamage;  // damage of each blow, by blow clip index
  float meleeAttacksInterval = 1;  // s of pause after each blow
};

// Defender.
struct meattack {
  static constexpr const char* kRecordName = "meattack";
  static void reflect(platform::RecordBuilder<meattack>& r) {
    r.field("damageTimeNormalized", &meattack::damageTimeNormalized);
    r.field("meleeAttackDamage", &meattack::meleeAttackDamage);
    r.field("meleeAttacksInterval", &meattack::meleeAttacksInterval);
  }
  float damageTimeNormalized = 1;  // 0..1 of the blow clip after which the damage lands
  std::vector<float> meleeAttackDamage;  // damage of each blow, by blow clip index
  float meleeAttacksInterval = 1;  // s of pause after each blow
};

// Hostile monster.
struct rangedA {
  static constexpr const char* kRecordName = "rangedA";
  static void reflect(platform::RecordBuilder<rangedA>& r) {
    r.field("damageMethodName", &rangedA::damageMethodName);
    r.field("decalsDestructionTime", &rangedA::decalsDestructionTime);
    r.field("projImpactFxDestTime", &rangedA::projImpactFxDestTime);
    r.field("projectileDecal", &rangedA::projectileDecal);
    r.field("projectileDestructionTime", &rangedA::projectileDestructionTime);
    r.field("projectileFxTemplate", &rangedA::projectileFxTemplate);
    r.field("projectileImpactFx", &rangedA::projectileImpactFx);
    r.field("projectileLaunchTime", &rangedA::projectileLaunchTime);
    r.field("projectileTemplate", &rangedA::projectileTemplate);
    r.field("projectileVelocity", &rangedA::projectileVelocity);
    r.field("rangedAttackInterval", &rangedA::rangedAttackInterval);
    r.field("rangedProjectileDamage", &rangedA::rangedProjectileDamage);
    r.field("reloadTimes", &rangedA::reloadTimes);
    r.field("shootDistance", &rangedA::shootDistance);
  }
  std::string damageMethodName = "SubtractHealth";  // message the projectile sends to the target it hits
  float decalsDestructionTime = 10;  // s a projectile's impact decal stays
  float projImpactFxDestTime = 2;  // s a projectile's impact effect stays
  std::shared_ptr<platform::Texture> projectileDecal;  // impact decal image
  float projectileDestructionTime = 2.5f;  // s a projectile lives
  platform::ObjectRef projectileFxTemplate;  // muzzle effect spawned at the projectile origin
  platform::ObjectRef projectileImpactFx;  // impact effect template
  float projectileLaunchTime = 0.5f;  // 0..1 of the shooting clip after which the projectile leaves
  platform::ObjectRef projectileTemplate;  // the projectile
  float projectileVelocity = 20;  // m/s at launch
  float rangedAttackInterval = 1;  // s of pause after each shot
  float rangedProjectileDamage = 10;  // damage each projectile carries
  int reloadTimes = 10;  // shots before a reload
  float shootDistance = 5;  // m of remaining path within which the AI shoots
};

// Aggressive creature.
struct rang {
  static constexpr const char* kRecordName = "rang";
  static void reflect(platform::RecordBuilder<rang>& r) {
    r.field("damageMethodName", &rang::damageMethodName);
    r.field("decalsDestructionTime", &rang::decalsDestructionTime);
    r.field("projImpactFxDestTime", &rang::projImpactFxDestTime);
    r.field("projectileDecal", &rang::projectileDecal);
    r.field("projectileDestructionTime", &rang::projectileDestructionTime);
    r.field("projectileFxTemplate", &rang::projectileFxTemplate);
    r.field("projectileImpactFx", &rang::projectileImpactFx);
    r.field("projectileLaunchTime", &rang::projectileLaunchTime);
    r.field("projectileTemplate", &rang::projectileTemplate);
    r.field("projectileVelocity", &rang::projectileVelocity);
    r.field("rangedAttackInterval", &rang::rangedAttackInterval);
    r.field("rangedProjectileDamage", &rang::rangedProjectileDamage);
    r.field("reloadTimes", &rang::reloadTimes);
    r.field("shootDistance", &rang::shootDistance);
  }
  std::string damageMethodName = "SubtractHealth";  // message the projectile sends to the target it hits
  float decalsDestructionTime = 10;  // s a projectile's impact decal stays
  float projImpactFxDestTime = 2;  // s a projectile's impact effect stays
  std::shared_ptr<platform::Texture> projectileDecal;  // impact decal image
  float projectileDestructionTime = 2;  // s a projectile lives
  platform::ObjectRef projectileFxTemplate;  // muzzle effect spawned at the projectile origin
  platform::ObjectRef projectileImpactFx;  // impact effect template
  float projectileLaunchTime = 0.5f;  // 0..1 of the shooting clip after which the projectile leaves
  platform::ObjectRef projectileTemplate;  // the projectile
  float projectileVelocity = 20;  // m/s at launch
  float rangedAttackInterval = 1;  // s of pause after each shot
  float rangedProjectileDamage = 10;  // damage each projectile carries
  int reloadTimes = 10;  // shots before a reload
  float shootDistance = 5;  // m of remaining path within which the AI shoots
};

// Defender.
struct raattack {
  static constexpr const char* kRecordName = "raattack";
  static void reflect(platform::RecordBuilder<raattack>& r) {
    r.field("decalsDestructionTime", &raattack::decalsDestructionTime);
    r.field("projImpactFxDestTime", &raattack::projImpactFxDestTime);
    r.field("projectileDecal", &raattack::projectileDecal);
    r.field("projectileDestructionTime", &raattack::projectileDestructionTime);
    r.field("projectileFxTemplate", &raattack::projectileFxTemplate);
    r.field("projectileImpactFx", &raattack::projectileImpactFx);
    r.field("projectileLaunchTime", &raattack::projectileLaunchTime);
    r.field("projectileTemplate", &raattack::projectileTemplate);
    r.field("projectileVelocity", &raattack::projectileVelocity);
    r.field("rangedAttackInterval", &raattack::rangedAttackInterval);
    r.field("rangedProjectileDamage", &raattack::rangedProjectileDamage);
    r.field("reloadTimes", &raattack::reloadTimes);
  }
  float decalsDestructionTime = 10;  // s a projectile's impact decal stays
  float projImpactFxDestTime = 2;  // s a projectile's impact effect stays
  std::shared_ptr<platform::Texture> projectileDecal;  // impact decal image
  float projectileDestructionTime = 2.5f;  // s a projectile lives
  platform::ObjectRef projectileFxTemplate;  // muzzle effect spawned at the projectile origin
  platform::ObjectRef projectileImpactFx;  // impact effect template
  float projectileLaunchTime = 0.5f;  // 0..1 of the shooting clip after which the projectile leaves
  platform::ObjectRef projectileTemplate;  // the projectile
  float projectileVelocity = 20;  // m/s at launch
  float rangedAttackInterval = 1;  // s of pause after each shot
  float rangedProjectileDamage = 10;  // damage each projectile carries
  int reloadTimes = 10;  // shots before a reload
};

}  // namespace game
