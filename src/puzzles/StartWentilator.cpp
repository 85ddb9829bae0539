/*
 * Turns one GGame message into the whole start of the ventilation, keeping no state between calls
 * and starting the fans through a local helper that tolerates missing parts.
 */
#include "puzzles/StartWentilator.h"

#include "platform/audio/audio.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void StartWentilator::reflect(platform::TypeBuilder<StartWentilator>& t) {
  t.field("thisObject", &StartWentilator::thisObject);
  t.field("vint", &StartWentilator::vint);
  t.field("vint1", &StartWentilator::vint1);
  t.field("vint2", &StartWentilator::vint2);
  t.field("zvuk", &StartWentilator::zvuk);
  t.field("zvuk1", &StartWentilator::zvuk1);
  t.field("zvuk2", &StartWentilator::zvuk2);
  t.field("Triggervolna1", &StartWentilator::Triggervolna1);
  t.field("Barer", &StartWentilator::Barer);
  t.field("pickSound", &StartWentilator::pickSound);
  t.field("audioEnter", &StartWentilator::audioEnter);
  t.message("GGame", &StartWentilator::GGame);
}

namespace {
// The rotation component is looked up by name, so its class need not be known here. An empty
// reference or a fan without that component is skipped, and the other fans still start.
void startFan(const platform::ObjectRef& fan) {
  if (platform::SceneObject* o = fan.get())
    if (platform::Component* rotation = o->getComponent(StartWentilator::kFanRotation)) rotation->setEnabled(true);
}
}  // namespace

void StartWentilator::GGame() {
  startFan(vint);
  startFan(vint1);
  startFan(vint2);
  puzzles::switchOn(zvuk);
  puzzles::switchOn(zvuk1);
  puzzles::switchOn(zvuk2);
  puzzles::switchOn(Triggervolna1);
  puzzles::switchOff(Barer);
  // Removal waits for the end of the frame, so the sound call below can still read this
  // component's fields even if thisObject is the object carrying it.
  puzzles::destroyAtEndOfFrame(thisObject);
  puzzles::playSound(audioEnter, pickSound);
}

}  // namespace game

COGMARCH_REGISTER(game::StartWentilator)
