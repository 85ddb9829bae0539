#pragma once
// An intro back to the level selection: waits 9.0 s, then loads "SelectLevel" (immediate).
// The name is passed as written; the scene store finds "selectlevel" by its letter-case rule
// unless a scene of exactly that name exists.

#include "flow/TimedLoader.h"

namespace game {

class Intro6 : public TimedLoader {
public:
  static constexpr const char* kTypeName = "Intro6";
  static void reflect(platform::TypeBuilder<Intro6>& t) { t.base<TimedLoader>(); }
  Intro6() : TimedLoader(9.0, "SelectLevel", LoadWay::Immediate) {}
};

}  // namespace game
