#pragma once
// A loading screen: waits 4.0 s, then loads "startgame" (background).

#include "flow/TimedLoader.h"

namespace game {

class LoadS : public TimedLoader {
public:
  static constexpr const char* kTypeName = "LoadS";
  static void reflect(platform::TypeBuilder<LoadS>& t) { t.base<TimedLoader>(); }
  LoadS() : TimedLoader(4.0, "startgame", LoadWay::Background) {}
};

}  // namespace game
