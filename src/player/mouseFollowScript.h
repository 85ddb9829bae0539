#pragma once
// Drags its object along with the pointer while the primary button is held: the object
// sits at the world point under the pointer, 12 m in front of the main camera.

#include "platform/core/engine.h"

namespace game {

class mouseFollowScript : public platform::Component {
public:
  static constexpr const char* kTypeName = "mouseFollowScript";
  static void reflect(platform::TypeBuilder<mouseFollowScript>&) {}
  static constexpr float kDepth = 12.0f;  // metres in front of the camera
  void everyFrame() override;
};

}  // namespace game
