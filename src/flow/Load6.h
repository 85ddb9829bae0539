#pragma once
// The loading screen before level 6: waits 4.0 s, then loads "Level2" (background).

#include "flow/TimedLoader.h"

namespace game {

class Load6 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Load6";
  static void reflect(platform::TypeBuilder<Load6>& t) { t.base<TimedLoader>(); }
  Load6() : TimedLoader(4.0, "Level2", LoadWay::Background) {}
};

}  // namespace game
