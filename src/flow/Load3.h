#pragma once
// The loading screen before level 3: waits 4.0 s, then loads "Level" (background).

#include "flow/TimedLoader.h"

namespace game {

class Load3 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Load3";
  static void reflect(platform::TypeBuilder<Load3>& t) { t.base<TimedLoader>(); }
  Load3() : TimedLoader(4.0, "Level", LoadWay::Background) {}
};

}  // namespace game
