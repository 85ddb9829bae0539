#pragma once
// A staged reveal for intro scenes: 2 s after start `thisObject1` appears, 0.4 s later
// `thisObject2`. Neither is hidden again.

#include "platform/core/engine.h"

namespace game {

class Start : public platform::Component {
public:
  static constexpr const char* kTypeName = "Start";
  static void reflect(platform::TypeBuilder<Start>& t);
  platform::ObjectRef thisObject1;
  platform::ObjectRef thisObject2;
  platform::Routine startTimed() override;
  platform::Routine trupe();
  void steklo();
};

}  // namespace game
