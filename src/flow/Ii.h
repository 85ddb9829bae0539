#pragma once
// The win screen: waits 3.0 s, then loads "Win" (background).

#include "flow/TimedLoader.h"

namespace game {

class Ii : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Ii";
  static void reflect(platform::TypeBuilder<Ii>& t) { t.base<TimedLoader>(); }
  Ii() : TimedLoader(3.0, "Win", LoadWay::Background) {}
};

}  // namespace game
