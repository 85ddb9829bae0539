/*
 * Turns a body's entry into a dissolve request; a latch lets it through once, and a missing source
 * skips the sound but not the request.
 */
#include "triggers/DissolveOnPlayerEntry.h"

#include "platform/physics/physics.h"

namespace game {

void DissolveOnPlayerEntry::reflect(platform::TypeBuilder<DissolveOnPlayerEntry>& t) {
  t.base<DissolveEffect>();
  reflectStarts(t, "starts");
  t.field("flashLightClip", &DissolveOnPlayerEntry::flashLightClip);
  t.field("source", &DissolveOnPlayerEntry::source);
  t.state("triggerEnter", &DissolveOnPlayerEntry::triggerEnter);
}

void DissolveOnPlayerEntry::onVolumeEnter(platform::Collider& other) {
  if (triggerEnter || !other.object().compareTag("Player")) return;
  // Latched before the hook, so an entry raised from inside it returns at once.
  triggerEnter = true;
  onEntry();
  if (source) source->setClip(flashLightClip);
  request();
  if (source) source->play();
}

}  // namespace game
