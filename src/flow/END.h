#pragma once
// An ending: within 5 m of the player it shows `thisObject`, fades at 0.2 and 4 s later
// loads "end".

#include "flow/ProximityOutcome.h"

namespace game {

class END : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "END";
  static void reflect(platform::TypeBuilder<END>& t);
  END() : ProximityOutcome(5.0f, 0.2f, 4.0, "end") {}
  platform::ObjectRef thisObject;  // shown when the ending starts

protected:
  void firstStep() override;
};

}  // namespace game
