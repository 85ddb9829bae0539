#pragma once
// Wiggles its object about its rest position along chosen world axes, each a sine (or a
// cosine) of one shared phase.

#include "platform/core/engine.h"

namespace game {

class rotationScript : public platform::Component {
public:
  static constexpr const char* kTypeName = "rotationScript";
  static void reflect(platform::TypeBuilder<rotationScript>& t);

  bool wiggleX = false, wiggleY = false, wiggleZ = false;  // wiggle along that world axis
  bool xCos = false, yCos = false, zCos = false;           // cosine instead of sine
  float amountX = 0, amountY = 0, amountZ = 0;             // amplitude, metres
  float animationSpeed = 0;                                // radians per second

  void start() override;
  void everyFrame() override;

private:
  float animationProgres = 0;  // the phase, radians
  platform::Vec3 tempVector{0.0f};  // the rest position
};

}  // namespace game
