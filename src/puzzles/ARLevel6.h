#pragma once
// Level 6's key moment: the calm sound gives way to the alarm, the keys and a wave appear,
// the closed door gives way to the open one, and the item is put away.

#include "puzzles/PickupSwitch.h"

namespace game {

class ARLevel6 : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ARLevel6";
  static void reflect(platform::TypeBuilder<ARLevel6>& t);
  ARLevel6();

  platform::ObjectRef thisObject;
  platform::ObjectRef saunds;
  platform::ObjectRef saunds1;
  platform::ObjectRef keyss;
  platform::ObjectRef wavesk;
  platform::ObjectRef dverclose;
  platform::ObjectRef dveropen;
};

}  // namespace game
