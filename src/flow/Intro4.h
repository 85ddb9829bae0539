#pragma once
// An intro before a level: waits 4.0 s, then loads "Level3" (background).

#include "flow/TimedLoader.h"

namespace game {

class Intro4 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Intro4";
  static void reflect(platform::TypeBuilder<Intro4>& t) { t.base<TimedLoader>(); }
  Intro4() : TimedLoader(4.0, "Level3", LoadWay::Background) {}
};

}  // namespace game
