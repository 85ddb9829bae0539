#pragma once
// A splash: waits 11.0 s, then loads "MainMenuSvet" (immediate).

#include "flow/TimedLoader.h"

namespace game {

class Intro911 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Intro911";
  static void reflect(platform::TypeBuilder<Intro911>& t) { t.base<TimedLoader>(); }
  Intro911() : TimedLoader(11.0, "MainMenuSvet", LoadWay::Immediate) {}
};

}  // namespace game
