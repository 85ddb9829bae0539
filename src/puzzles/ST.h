#pragma once
// Opening the gate: the barrier and the gate's barrier go, and so does the switch, at the
// end of the frame.

#include "puzzles/PickupSwitch.h"

namespace game {

class ST : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ST";
  static void reflect(platform::TypeBuilder<ST>& t);
  ST();

  platform::ObjectRef thisObject;
  platform::ObjectRef Barer;
  platform::ObjectRef BarerVorota;
};

}  // namespace game
