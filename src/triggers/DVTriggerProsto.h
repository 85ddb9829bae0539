#pragma once
// The player walks in: it burns away with a sound, and is removed after its lifetime.

#include "triggers/DissolveOnPlayerEntry.h"

namespace game {

class DVTriggerProsto : public DissolveOnPlayerEntry {
public:
  static constexpr const char* kTypeName = "DVTriggerProsto";
  static void reflect(platform::TypeBuilder<DVTriggerProsto>& t) { t.base<DissolveOnPlayerEntry>(); }
  DVTriggerProsto() : DissolveOnPlayerEntry(0.2f, End::SilenceAndDestroySelf) {}
};

}  // namespace game
