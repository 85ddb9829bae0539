#pragma once
// The bed jumps up and slides hard along the room (toward -z), spinning; it is gone five
// seconds later.

#include "ai/FlungBed.h"

namespace game {

class ForceForKoika : public FlungBed {
public:
  static constexpr const char* kTypeName = "ForceForKoika";
  static void reflect(platform::TypeBuilder<ForceForKoika>& t) { t.base<FlungBed>(); }

  static constexpr double kLifetime = 5.0;  // seconds from the push to its removal

  ForceForKoika() : FlungBed({0, 250, -1000}, {0, 50, 50}, kLifetime) {}
};

}  // namespace game
