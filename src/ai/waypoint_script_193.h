#pragma once
// A mover that runs from point to point: it speeds up toward the next point up to a limit,
// brakes hard once it touches that point's trigger volume, stands for a moment when nearly
// stopped, and sets off toward the point after it (wrapping to the first after the last).

#include <vector>

#include "platform/core/engine.h"

namespace game {

class waypoint_script_193 : public platform::Component {
public:
  static constexpr const char* kTypeName = "waypoint_script_193";
  static void reflect(platform::TypeBuilder<waypoint_script_193>& t);

  float accel = 0.8f;         // its square is added to the speed every frame
  float inertia = 0.9f;       // share of the speed kept per frame while braking
  float speedLimit = 10;      // m/s
  float minSpeed = 1;         // m/s below which it stops
  float stopTime = 1;         // seconds it stands at a point
  float rotationDamping = 6;  // share of the turn toward the point per second
  bool smoothRotation = true;
  std::vector<platform::ObjectRef> waypoints;

  float speed() const { return currentSpeed; }
  int state() const { return functionState; }
  int pointIndex() const { return WPindexPointer; }

  void start() override;
  void everyFrame() override;
  void onVolumeEnter(platform::Collider& other) override;

private:
  void accelerate(float dt);
  platform::Routine slowDown(float dt);

  float currentSpeed = 0;
  int functionState = 0;  // 0 accelerating, 1 slowing
  bool accelState = false;
  bool slowState = false;
  platform::ObjectRef waypoint;
  int WPindexPointer = 0;
  bool stopping_ = false;  // a stop at the current point is already being waited out
  bool warnedNoPoints_ = false;
};

}  // namespace game
