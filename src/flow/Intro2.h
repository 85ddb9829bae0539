#pragma once
// An intro before a level: waits 4.0 s, then loads "Level1" (background).

#include "flow/TimedLoader.h"

namespace game {

class Intro2 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Intro2";
  static void reflect(platform::TypeBuilder<Intro2>& t) { t.base<TimedLoader>(); }
  Intro2() : TimedLoader(4.0, "Level1", LoadWay::Background) {}
};

}  // namespace game
