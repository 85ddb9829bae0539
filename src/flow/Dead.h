#pragma once
// The death screen, back to the level selection: waits 4.0 s, then loads "selectlevel" (background).

#include "flow/TimedLoader.h"

namespace game {

class Dead : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Dead";
  static void reflect(platform::TypeBuilder<Dead>& t) { t.base<TimedLoader>(); }
  Dead() : TimedLoader(4.0, "selectlevel", LoadWay::Background) {}
};

}  // namespace game
