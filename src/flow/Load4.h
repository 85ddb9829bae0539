#pragma once
// The loading screen before level 4: waits 4.0 s, then loads "Level0-a" (background).

#include "flow/TimedLoader.h"

namespace game {

class Load4 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Load4";
  static void reflect(platform::TypeBuilder<Load4>& t) { t.base<TimedLoader>(); }
  Load4() : TimedLoader(4.0, "Level0-a", LoadWay::Background) {}
};

}  // namespace game
