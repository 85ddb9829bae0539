#pragma once
// A heavy bed thrown sideways (toward -x) and rolled over; it stays where it lands.

#include "ai/FlungBed.h"

namespace game {

class ForceForKoika1 : public FlungBed {
public:
  static constexpr const char* kTypeName = "ForceForKoika1";
  static void reflect(platform::TypeBuilder<ForceForKoika1>& t) { t.base<FlungBed>(); }

  static constexpr double kLifetime = -1;  // it stays

  ForceForKoika1() : FlungBed({-30000, 0, 0}, {0, 0, 30000}, kLifetime) {}
};

}  // namespace game
