#pragma once
// The loading screen before level 1: waits 4.0 s, then loads "1" (background).

#include "flow/TimedLoader.h"

namespace game {

class Load1 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Load1";
  static void reflect(platform::TypeBuilder<Load1>& t) { t.base<TimedLoader>(); }
  Load1() : TimedLoader(4.0, "1", LoadWay::Background) {}
};

}  // namespace game
