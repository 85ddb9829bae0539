#pragma once
// The director an explosion object carries: it spawns the explosion's pieces (flash, fire,
// smoke, sparks) one after another, each after its own delay, skips the pieces meant for
// high quality on weaker devices, and removes itself once the longest-lived piece is over.

#include <vector>

#include "platform/core/engine.h"

namespace game {

struct ExplosionPart {
  static constexpr const char* kRecordName = "ExplosionPart";
  static void reflect(platform::RecordBuilder<ExplosionPart>& r);

  platform::ObjectRef gameObject;  // template copied for this piece
  float delay = 0;                 // seconds before the copy is made
  bool hqOnly = false;             // only at the High step or above
  float yOffset = 0;               // metres above the sequencer (world up)
};

class EffectSequencer : public platform::Component {
public:
  static constexpr const char* kTypeName = "EffectSequencer";
  static void reflect(platform::TypeBuilder<EffectSequencer>& t);

  std::vector<ExplosionPart> ambientEmitters;
  std::vector<ExplosionPart> explosionEmitters;
  std::vector<ExplosionPart> smokeEmitters;
  std::vector<ExplosionPart> miscSpecialEffects;  // started one frame after the others

  platform::Routine startTimed() override;
  // One piece: waits its delay and spawns it (or nothing, for a high-quality piece at a
  // lower step).
  platform::Routine InstantiateDelayed(ExplosionPart part);

  float lifetime() const { return maxTime; }  // seconds the pieces need, as counted so far

private:
  void startParts(const std::vector<ExplosionPart>& parts);
  float maxTime = 0;
};

}  // namespace game
