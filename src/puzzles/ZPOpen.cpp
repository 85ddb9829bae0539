/*
 * Publishes the inherited note door members as scene fields and adds no behaviour. NoteDoor's own
 * reflect registers messages but no fields, so a field left out here would not be registered at
 * all.
 */
#include "puzzles/ZPOpen.h"

#include "platform/audio/audio.h"

namespace game {

void ZPOpen::reflect(platform::TypeBuilder<ZPOpen>& t) {
  t.base<NoteDoor>();
  t.field("Door", static_cast<platform::ObjectRef ZPOpen::*>(&NoteDoor::Door));
  t.field("Zapiska", static_cast<platform::ObjectRef ZPOpen::*>(&NoteDoor::Zapiska));
  t.field("dclosed", static_cast<bool ZPOpen::*>(&ToggleDoor::dclosed));
  t.field("pickSound", static_cast<std::shared_ptr<platform::AudioClip> ZPOpen::*>(&NoteDoor::pickSound));
  t.field("audioEnter", static_cast<platform::Ref<platform::AudioSource> ZPOpen::*>(&NoteDoor::audioEnter));
}

}  // namespace game

COGMARCH_REGISTER(game::ZPOpen)
