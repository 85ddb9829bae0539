#pragma once
// Turns its object about its own forward axis, 10 degrees per second.

#include "platform/core/engine.h"

namespace game {

class RotateIt : public platform::Component {
public:
  static constexpr const char* kTypeName = "RotateIt";
  static void reflect(platform::TypeBuilder<RotateIt>&) {}
  static constexpr float kDegreesPerSecond = 10;
  void everyFrame() override;
};

}  // namespace game
