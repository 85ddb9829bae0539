/*
 * Turns a press near the player into a pickup; the "pickup" message leads to the same method
 * without the distance test.
 */
#include "puzzles/ArtefactTapPicker.h"

#include "platform/audio/audio.h"
#include "platform/render/text.h"
#include "puzzles/ArtefactCounter.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void ArtefactTapPicker::reflect(platform::TypeBuilder<ArtefactTapPicker>& t) {
  t.field("thisObject", &ArtefactTapPicker::thisObject);
  t.field("Zapiska", &ArtefactTapPicker::Zapiska);
  t.field("pickSound", &ArtefactTapPicker::pickSound);
  t.field("audioEnter", &ArtefactTapPicker::audioEnter);
  t.message("pickup", &ArtefactTapPicker::pickup);
}

namespace {
// An unset picture gives an empty ObjectRef instead of being dereferenced.
platform::ObjectRef objectOf(const platform::Ref<platform::ScreenTexture>& picture) {
  return picture ? platform::ObjectRef(&picture->object()) : platform::ObjectRef();
}
}  // namespace

void ArtefactTapPicker::start() { puzzles::switchOff(objectOf(Zapiska)); }

void ArtefactTapPicker::onPointerDown() {
  // Without a player in the scene a tap does nothing. The distance is taken from the object
  // carrying this component, which need not be thisObject.
  const platform::SceneObject* player = engine().find(kPlayerName);
  if (!player) return;
  if (glm::distance(object().position(), player->position()) < kReach) pickup();
}

void ArtefactTapPicker::pickup() {
  puzzles::playSound(audioEnter, pickSound);
  --ArtefactCounter::mainCount;
  puzzles::switchOn(objectOf(Zapiska));
  // Comes last because thisObject may be the very object that carries this component.
  puzzles::destroyNow(thisObject);
}

}  // namespace game
