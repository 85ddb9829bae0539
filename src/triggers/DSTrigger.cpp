/*
 * Adds a hum to the dissolve on entry: start begins it and onEntry ends it.
 */
#include "triggers/DSTrigger.h"

namespace game {

void DSTrigger::reflect(platform::TypeBuilder<DSTrigger>& t) {
  t.base<DissolveOnPlayerEntry>();
  t.field("flashLightClipp", &DSTrigger::flashLightClipp);
  t.field("sourcee", &DSTrigger::sourcee);
}

void DSTrigger::start() {
  if (!sourcee) return;
  // The clip is set before play so that the hum is what starts.
  sourcee->setClip(flashLightClipp);
  sourcee->play();
}

void DSTrigger::onEntry() {
  if (sourcee) sourcee->stop();
}

}  // namespace game

COGMARCH_REGISTER(game::DSTrigger)
