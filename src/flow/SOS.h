#pragma once
// A splash: waits 7.0 s, then loads "MainMenu" (background).

#include "flow/TimedLoader.h"

namespace game {

class SOS : public TimedLoader {
public:
  static constexpr const char* kTypeName = "SOS";
  static void reflect(platform::TypeBuilder<SOS>& t) { t.base<TimedLoader>(); }
  SOS() : TimedLoader(7.0, "MainMenu", LoadWay::Background) {}
};

}  // namespace game
