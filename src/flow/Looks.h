#pragma once
// Keeps facing a target: every frame its forward axis turns to `playerTarget`.

#include "platform/core/engine.h"

namespace game {

class Looks : public platform::Component {
public:
  static constexpr const char* kTypeName = "Looks";
  static void reflect(platform::TypeBuilder<Looks>& t);
  platform::ObjectRef playerTarget;
  void everyFrame() override;
};

}  // namespace game
