#pragma once
// A dialogue volume whose dialogue was never written: scenes carry it, it does nothing.

#include "platform/core/engine.h"

namespace game {

class TriggerDialog1 : public platform::Component {
public:
  static constexpr const char* kTypeName = "TriggerDialog1";
  static void reflect(platform::TypeBuilder<TriggerDialog1>&) {}
  void onVolumeEnter(platform::Collider&) override {}
};

}  // namespace game
