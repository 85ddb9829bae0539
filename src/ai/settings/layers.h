#pragma once
// The layer group of the AI kinds that look for others: layer masks (bit n for layer n),
// all empty by default.

#include <cstdint>

#include "platform/core/reflection.h"

namespace game {

// Hostile monster.
struct layergroup {
  static constexpr const char* kRecordName = "layergroup";
  static void reflect(platform::RecordBuilder<layergroup>& r) {
    r.field("targetUniqueLayer", &layergroup::targetUniqueLayer);
    r.field("viewObstructionLayer", &layergroup::viewObstructionLayer);
    r.field("CompanionUniqueLayer", &layergroup::CompanionUniqueLayer);
  }
  uint32_t targetUniqueLayer = 0;  // mask: layers of the target alone, for the view sphere
  uint32_t viewObstructionLayer = 0;  // mask: layers that block sight lines
  uint32_t CompanionUniqueLayer = 0;  // mask: layers of the player's allies, to spot them
};

// Aggressive creature.
struct laye {
  static constexpr const char* kRecordName = "laye";
  static void reflect(platform::RecordBuilder<laye>& r) {
    r.field("targetUniqueLayer", &laye::targetUniqueLayer);
    r.field("viewObstructionLayer", &laye::viewObstructionLayer);
  }
  uint32_t targetUniqueLayer = 0;  // mask: layers of the target alone, for the view sphere
  uint32_t viewObstructionLayer = 0;  // mask: layers that block sight lines
};

// Defender.
struct lay {
  static constexpr const char* kRecordName = "lay";
  static void reflect(platform::RecordBuilder<lay>& r) {
    r.field("targetUniqueLayer", &lay::targetUniqueLayer);
    r.field("viewObstructionLayer", &lay::viewObstructionLayer);
    r.field("enemyUniqueLayer", &lay::enemyUniqueLayer);
  }
  uint32_t targetUniqueLayer = 0;  // mask: layers of the target alone, for the view sphere
  uint32_t viewObstructionLayer = 0;  // mask: layers that block sight lines
  uint32_t enemyUniqueLayer = 0;  // mask: layers of hostile monsters, for the defender to spot them
};

}  // namespace game
