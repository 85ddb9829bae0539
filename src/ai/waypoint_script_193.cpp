/*
 * Drives an object with a two-state loop: everyFrame speeds up in state 0 and brakes in state 1.
 * Entering a trigger volume switches to braking and picks the next point, and the routine in
 * slowDown switches back after the wait. The target reference is refreshed after the movement, so
 * steering uses the point chosen by the end of the previous frame.
 */
#include "ai/waypoint_script_193.h"

#include "player/warn_once.h"

namespace game {

void waypoint_script_193::reflect(platform::TypeBuilder<waypoint_script_193>& t) {
  t.field("accel", &waypoint_script_193::accel);
  t.field("inertia", &waypoint_script_193::inertia);
  t.field("speedLimit", &waypoint_script_193::speedLimit);
  t.field("minSpeed", &waypoint_script_193::minSpeed);
  t.field("stopTime", &waypoint_script_193::stopTime);
  t.field("rotationDamping", &waypoint_script_193::rotationDamping);
  t.field("smoothRotation", &waypoint_script_193::smoothRotation);
  t.field("waypoints", &waypoint_script_193::waypoints);
  t.state("currentSpeed", &waypoint_script_193::currentSpeed);
  t.state("functionState", &waypoint_script_193::functionState);
  t.state("accelState", &waypoint_script_193::accelState);
  t.state("slowState", &waypoint_script_193::slowState);
  t.state("waypoint", &waypoint_script_193::waypoint);
  t.state("WPindexPointer", &waypoint_script_193::WPindexPointer);
}

void waypoint_script_193::start() {
  functionState = 0;
  if (waypoints.empty()) warnOnce(*this, warnedNoPoints_, "The mover has no points to run to: ");
}

void waypoint_script_193::everyFrame() {
  const float dt = engine().time().deltaTime;
  if (functionState == 0)
    accelerate(dt);
  else if (functionState == 1)
    startRoutine(slowDown(dt));
  const int count = static_cast<int>(waypoints.size());
  // An index outside the list gives an empty reference, and accelerate then moves without turning.
  waypoint = WPindexPointer >= 0 && WPindexPointer < count ? waypoints[static_cast<size_t>(WPindexPointer)]
                                                           : platform::ObjectRef();
}

void waypoint_script_193::accelerate(float dt) {
  if (!accelState) {
    accelState = true;
    slowState = false;
  }
  platform::SceneObject* point = waypoint.get();
  if (point && smoothRotation) {
    const platform::Vec3 to = point->position() - object().position();
    // A zero vector has no direction to look in, so the turn is skipped when the mover is exactly
    // on the point. The factor is a share of the remaining turn: at 0.02 s and damping 6 it is
    // 0.12.
    if (glm::length(to) > 0)
      object().setRotation(platform::slerp(object().rotation(), platform::lookRotation(to), dt * rotationDamping));
  }
  // With the defaults this adds 0.64 a frame. From rest, 15 frames give 9.6 and the 16th gives
  // 10.24, which is cut to 10.
  currentSpeed += accel * accel;
  object().translate(platform::Vec3(0, 0, dt * currentSpeed));
  if (currentSpeed > speedLimit) currentSpeed = speedLimit;
}

// Started anew each frame in state 1. Most of these routines end at the speed test; the one that
// finds the mover slow enough stays to wait.
platform::Routine waypoint_script_193::slowDown(float dt) {
  if (!slowState) {
    accelState = false;
    slowState = true;
  }
  // With the defaults, braking from 10 takes 22 frames to get below 1 (10 * 0.9^22 is about 0.98).
  currentSpeed *= inertia;
  object().translate(platform::Vec3(0, 0, dt * currentSpeed));
  // One wait per stop: the frames that stand while it runs must not end a later stop early.
  if (currentSpeed > minSpeed || stopping_) co_return;
  currentSpeed = 0;
  stopping_ = true;
  co_await platform::wait(stopTime);
  stopping_ = false;
  functionState = 0;
}

void waypoint_script_193::onVolumeEnter(platform::Collider&) {
  functionState = 1;
  const int count = static_cast<int>(waypoints.size());
  // With three points the index runs 0, 1, 2, 0. The test for an empty list also avoids a modulo
  // by zero.
  WPindexPointer = count > 0 ? (WPindexPointer + 1) % count : 0;
}

}  // namespace game

COGMARCH_REGISTER(game::waypoint_script_193)
