#pragma once
// The arrival in a scene that follows a level exit: the sound the exit faded out comes
// back, and the picture opens from white (the camera's ShaderDatabase white-in, about 4 s).

#include "platform/core/engine.h"

namespace game {

class ReBirth : public platform::Component {
public:
  static constexpr const char* kTypeName = "ReBirth";
  static void reflect(platform::TypeBuilder<ReBirth>&) {}

  void start() override;
};

}  // namespace game
