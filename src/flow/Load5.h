#pragma once
// The loading screen before level 5: waits 4.0 s, then loads "Level1" (background).

#include "flow/TimedLoader.h"

namespace game {

class Load5 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Load5";
  static void reflect(platform::TypeBuilder<Load5>& t) { t.base<TimedLoader>(); }
  Load5() : TimedLoader(4.0, "Level1", LoadWay::Background) {}
};

}  // namespace game
