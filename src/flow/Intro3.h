#pragma once
// An intro before a level: waits 4.0 s, then loads "Level2" (background).

#include "flow/TimedLoader.h"

namespace game {

class Intro3 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Intro3";
  static void reflect(platform::TypeBuilder<Intro3>& t) { t.base<TimedLoader>(); }
  Intro3() : TimedLoader(4.0, "Level2", LoadWay::Background) {}
};

}  // namespace game
