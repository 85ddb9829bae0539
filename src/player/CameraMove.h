#pragma once
// A free camera: slides along its own axes by the "Horizontal" and "Vertical" axis values,
// in units per frame, so it goes farther per second at higher frame rates.

#include "platform/core/engine.h"

namespace game {

class CameraMove : public platform::Component {
public:
  static constexpr const char* kTypeName = "CameraMove";
  static void reflect(platform::TypeBuilder<CameraMove>&) {}
  void everyFrame() override;
};

}  // namespace game
