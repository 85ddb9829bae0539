#pragma once
// The player walks in: it burns away with a sound and stays, half gone, where the effect stops.

#include "triggers/DissolveOnPlayerEntry.h"

namespace game {

class DVTriggerNOT : public DissolveOnPlayerEntry {
public:
  static constexpr const char* kTypeName = "DVTriggerNOT";
  static void reflect(platform::TypeBuilder<DVTriggerNOT>& t) { t.base<DissolveOnPlayerEntry>(); }
  DVTriggerNOT() : DissolveOnPlayerEntry(0.2f, End::None) {}
};

}  // namespace game
