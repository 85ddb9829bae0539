/*
 * Passes solid colliders that match the tag on to the enter or exit signals. No count is kept, so
 * two matching bodies walking in send the enter signals twice.
 */
#include "triggers/TriggerOnTag.h"

#include "platform/physics/physics.h"

namespace game {

void TriggerOnTag::reflect(platform::TypeBuilder<TriggerOnTag>& t) {
  t.field("triggerTag", &TriggerOnTag::triggerTag);
  t.field("enterSignals", &TriggerOnTag::enterSignals);
  t.field("exitSignals", &TriggerOnTag::exitSignals);
}

bool TriggerOnTag::counts(const platform::Collider& other) const {
  // Other volumes overlapping this one are not bodies walking in.
  if (other.isTrigger()) return false;
  // The empty tag is tested first, so it matches any solid body without a tag comparison.
  return triggerTag.empty() || other.object().compareTag(triggerTag);
}

void TriggerOnTag::onVolumeEnter(platform::Collider& other) {
  if (counts(other)) enterSignals.SendSignals(*this);
}

void TriggerOnTag::onVolumeLeave(platform::Collider& other) {
  if (counts(other)) exitSignals.SendSignals(*this);
}

}  // namespace game

COGMARCH_REGISTER(game::TriggerOnTag)
