#pragma once
// An expanding distortion sphere: it grows towards its full size, slowing as it nears it,
// and is removed after its lifetime.

#include "platform/core/engine.h"

namespace game {

class ScaleAndDestroyRefractSphere : public platform::Component {
public:
  static constexpr const char* kTypeName = "ScaleAndDestroyRefractSphere";
  static void reflect(platform::TypeBuilder<ScaleAndDestroyRefractSphere>& t);

  float maxScale = 5;
  float scaleSpeed = 2;  // share of the remaining growth per second
  float lifetime = 2;    // seconds

  void start() override;
  void everyFrame() override;
};

}  // namespace game
