#pragma once
// Burns away when asked ("SS", bound by the scene), starting in the next frame; removed
// after its lifetime. "SSS" withdraws a request not yet served.

#include "triggers/DissolveCore.h"

namespace game {

class DS : public DissolveEffect {
public:
  static constexpr const char* kTypeName = "DS";
  static void reflect(platform::TypeBuilder<DS>& t);
  DS() : DissolveEffect(0.2f, End::DestroySelf) {}
  void SS() { request(); }
  void SSS() { withdraw(); }
};

}  // namespace game
