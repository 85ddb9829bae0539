#pragma once
// The loading screen before level 2: waits 4.0 s, then loads "2" (background).

#include "flow/TimedLoader.h"

namespace game {

class Load2 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Load2";
  static void reflect(platform::TypeBuilder<Load2>& t) { t.base<TimedLoader>(); }
  Load2() : TimedLoader(4.0, "2", LoadWay::Background) {}
};

}  // namespace game
