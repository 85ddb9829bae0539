#pragma once
// The flicker of a muzzle flash: a new random size and twist about the barrel every frame.

#include "platform/core/engine.h"

namespace game {

class MuzzleFlashAnimate : public platform::Component {
public:
  static constexpr const char* kTypeName = "MuzzleFlashAnimate";
  static void reflect(platform::TypeBuilder<MuzzleFlashAnimate>&) {}

  void everyFrame() override;
};

}  // namespace game
