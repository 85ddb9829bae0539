#pragma once
// Quiet walking, to show the monsters' hearing: on the player body beside its character
// motor and an audio source of footsteps. Holding Left Shift slows the body (each maximum
// speed 3 m/s lower) and keeps the footsteps silent; walking otherwise plays them, and a
// monster that can hear picks them up. A label on screen says so.

#include <string>

#include "platform/core/engine.h"

namespace game {

class StepsHandlerExample : public platform::Component {
public:
  static constexpr const char* kTypeName = "StepsHandlerExample";
  static void reflect(platform::TypeBuilder<StepsHandlerExample>& t);

  static constexpr float kSlowdown = 3.0f;         // m/s off each maximum speed
  static constexpr float kMinimumStep = 0.01f;     // metres of movement that make noise
  static constexpr const char* kQuietKey = "left shift";
  static constexpr const char* kHint =
      "Hold Left Shift to walk slowly without noise! see the difference if you run behind the enemy!";

  void start() override;
  void everyFrame() override;
  void onGuiPass() override;

private:
  platform::Vec3 lastPosition{0.0f};
  float forwardSpeed = 0, backwardSpeed = 0, sidewaysSpeed = 0;
  float slowForward = 0, slowBackward = 0, slowSideways = 0;
};

}  // namespace game
