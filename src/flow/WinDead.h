#pragma once
// A long shot, then a switch: at start camera `cr`'s object comes on; 27 s later it goes
// off and `cr1` comes on.

#include "platform/core/engine.h"

namespace platform {
class Camera;
}

namespace game {

class WinDead : public platform::Component {
public:
  static constexpr const char* kTypeName = "WinDead";
  static void reflect(platform::TypeBuilder<WinDead>& t);
  platform::Ref<platform::Camera> cr;
  platform::ObjectRef cr1;
  platform::Routine startTimed() override;
};

}  // namespace game
