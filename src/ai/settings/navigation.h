#pragma once
// The navigation group of each AI kind: agent settings, the awareness, view and hearing
// ranges, and the distances of wandering, retreat, flight and following. `lookAtSpeed`
// scales the per-frame turn toward a point: each frame the rotation moves lookAtSpeed x
// frame time of the way (spherical interpolation) toward facing it.

#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace game {

// Hostile monster.
struct navmov {
  static constexpr const char* kRecordName = "navmov";
  static void reflect(platform::RecordBuilder<navmov>& r) {
    r.field("AiAcceleration", &navmov::AiAcceleration);
    r.field("alertDistance", &navmov::alertDistance);
    r.field("arrivalDistance", &navmov::arrivalDistance);
    r.field("chasingSpeed", &navmov::chasingSpeed);
    r.field("goIdleRadius", &navmov::goIdleRadius);
    r.field("hearingDistance", &navmov::hearingDistance);
    r.field("jumpSpeed", &navmov::jumpSpeed);
    r.field("lookAtSpeed", &navmov::lookAtSpeed);
    r.field("patrolSpeed", &navmov::patrolSpeed);
    r.field("retreatDistance", &navmov::retreatDistance);
    r.field("rotationSpeed", &navmov::rotationSpeed);
    r.field("viewSphereCenter", &navmov::viewSphereCenter);
    r.field("viewSphereRadius", &navmov::viewSphereRadius);
    r.field("wanderingIdleInterval", &navmov::wanderingIdleInterval);
    r.field("wanderingRadius", &navmov::wanderingRadius);
  }
  float AiAcceleration = 8;  // m/s², agent acceleration
  float alertDistance = 12;  // m; other hostile AIs this near are warned
  float arrivalDistance = 1.5f;  // m; stopping distance, and the remaining path that counts as arrived
  float chasingSpeed = 5;  // m/s when chasing or searching
  float goIdleRadius = 20;  // m; radius of the awareness sphere
  float hearingDistance = 12;  // m; the target is heard this near
  float jumpSpeed = 2;  // m/s while crossing an off-mesh link
  float lookAtSpeed = 6;  // share of the way turned per second toward a point
  float patrolSpeed = 2.5f;  // m/s when wandering or patrolling
  float retreatDistance = 10;  // m to the retreat point
  float rotationSpeed = 120;  // deg/s, agent angular speed
  platform::Vec3 viewSphereCenter{0.0f, 0.0f, 5.0f};  // local to the AI
  float viewSphereRadius = 5;  // m
  float wanderingIdleInterval = 2;  // s of pause at each wander or patrol point
  float wanderingRadius = 10;  // m; half-width of the square wander points come from
};

// Aggressive creature.
struct navigmovi {
  static constexpr const char* kRecordName = "navigmovi";
  static void reflect(platform::RecordBuilder<navigmovi>& r) {
    r.field("AiAcceleration", &navigmovi::AiAcceleration);
    r.field("alertDistance", &navigmovi::alertDistance);
    r.field("arrivalDistance", &navigmovi::arrivalDistance);
    r.field("chasingSpeed", &navigmovi::chasingSpeed);
    r.field("goIdleRadius", &navigmovi::goIdleRadius);
    r.field("hearingDistance", &navigmovi::hearingDistance);
    r.field("jumpSpeed", &navigmovi::jumpSpeed);
    r.field("lookAtSpeed", &navigmovi::lookAtSpeed);
    r.field("patrolSpeed", &navigmovi::patrolSpeed);
    r.field("retreatDistance", &navigmovi::retreatDistance);
    r.field("rotationSpeed", &navigmovi::rotationSpeed);
    r.field("viewSphereCenter", &navigmovi::viewSphereCenter);
    r.field("viewSphereRadius", &navigmovi::viewSphereRadius);
    r.field("wanderingIdleInterval", &navigmovi::wanderingIdleInterval);
    r.field("wanderingRadius", &navigmovi::wanderingRadius);
  }
  float AiAcceleration = 8;  // m/s², agent acceleration
  float alertDistance = 12;  // m; other hostile AIs this near are warned
  float arrivalDistance = 1;  // m; stopping distance, and the remaining path that counts as arrived
  float chasingSpeed = 5;  // m/s when chasing or searching
  float goIdleRadius = 20;  // m; radius of the awareness sphere
  float hearingDistance = 12;  // m; the target is heard this near
  float jumpSpeed = 2;  // m/s while crossing an off-mesh link
  float lookAtSpeed = 6;  // share of the way turned per second toward a point
  float patrolSpeed = 2.5f;  // m/s when wandering or patrolling
  float retreatDistance = 10;  // m to the retreat point
  float rotationSpeed = 120;  // deg/s, agent angular speed
  platform::Vec3 viewSphereCenter{0.0f, 0.0f, 5.0f};  // local to the AI
  float viewSphereRadius = 5;  // m
  float wanderingIdleInterval = 2;  // s of pause at each wander or patrol point
  float wanderingRadius = 10;  // m; half-width of the square wander points come from
};

// Passive creature.
struct navigati {
  static constexpr const char* kRecordName = "navigati";
  static void reflect(platform::RecordBuilder<navigati>& r) {
    r.field("AiAcceleration", &navigati::AiAcceleration);
    r.field("arrivalDistance", &navigati::arrivalDistance);
    r.field("goIdleRadius", &navigati::goIdleRadius);
    r.field("hearingDistance", &navigati::hearingDistance);
    r.field("lookAtSpeed", &navigati::lookAtSpeed);
    r.field("rotationSpeed", &navigati::rotationSpeed);
    r.field("viewSphereRadius", &navigati::viewSphereRadius);
    r.field("wanderingIdleInterval", &navigati::wanderingIdleInterval);
    r.field("wanderingRadius", &navigati::wanderingRadius);
    r.field("fleeDistance", &navigati::fleeDistance);
    r.field("fleeSpeed", &navigati::fleeSpeed);
    r.field("wanderingSpeed", &navigati::wanderingSpeed);
  }
  float AiAcceleration = 8;  // m/s², agent acceleration
  float arrivalDistance = 0.5f;  // m; stopping distance, and the remaining path that counts as arrived
  float goIdleRadius = 20;  // m; radius of the awareness sphere
  float hearingDistance = 12;  // m; the target is heard this near
  float lookAtSpeed = 6;  // share of the way turned per second toward a point
  float rotationSpeed = 120;  // deg/s, agent angular speed
  float viewSphereRadius = 5;  // m
  float wanderingIdleInterval = 2;  // s of pause at each wander or patrol point
  float wanderingRadius = 10;  // m; half-width of the square wander points come from
  float fleeDistance = 15;  // m to the flee point
  float fleeSpeed = 5;  // m/s when fleeing
  float wanderingSpeed = 2.5f;  // m/s when wandering
};

// Defender.
struct naviig {
  static constexpr const char* kRecordName = "naviig";
  static void reflect(platform::RecordBuilder<naviig>& r) {
    r.field("AiAcceleration", &naviig::AiAcceleration);
    r.field("arrivalDistance", &naviig::arrivalDistance);
    r.field("chasingSpeed", &naviig::chasingSpeed);
    r.field("jumpSpeed", &naviig::jumpSpeed);
    r.field("lookAtSpeed", &naviig::lookAtSpeed);
    r.field("rotationSpeed", &naviig::rotationSpeed);
    r.field("viewSphereCenter", &naviig::viewSphereCenter);
    r.field("viewSphereRadius", &naviig::viewSphereRadius);
    r.field("commandRange", &naviig::commandRange);
    r.field("followSpeed", &naviig::followSpeed);
  }
  float AiAcceleration = 8;  // m/s², agent acceleration
  float arrivalDistance = 1.5f;  // m; stopping distance, and the remaining path that counts as arrived
  float chasingSpeed = 5;  // m/s when chasing or searching
  float jumpSpeed = 2;  // m/s while crossing an off-mesh link
  float lookAtSpeed = 6;  // share of the way turned per second toward a point
  float rotationSpeed = 120;  // deg/s, agent angular speed
  platform::Vec3 viewSphereCenter{0.0f, 0.0f, 5.0f};  // local to the AI
  float viewSphereRadius = 5;  // m
  float commandRange = 3;  // m; the player commands the ally this near
  float followSpeed = 2.5f;  // m/s when following
};

// Companion.
struct navigM {
  static constexpr const char* kRecordName = "navigM";
  static void reflect(platform::RecordBuilder<navigM>& r) {
    r.field("AiAcceleration", &navigM::AiAcceleration);
    r.field("arrivalDistance", &navigM::arrivalDistance);
    r.field("jumpSpeed", &navigM::jumpSpeed);
    r.field("rotationSpeed", &navigM::rotationSpeed);
    r.field("commandRange", &navigM::commandRange);
    r.field("followSpeed", &navigM::followSpeed);
  }
  float AiAcceleration = 8;  // m/s², agent acceleration
  float arrivalDistance = 2;  // m; stopping distance, and the remaining path that counts as arrived
  float jumpSpeed = 2;  // m/s while crossing an off-mesh link
  float rotationSpeed = 120;  // deg/s, agent angular speed
  float commandRange = 10;  // m; the player commands the ally this near
  float followSpeed = 2.5f;  // m/s when following
};

}  // namespace game
