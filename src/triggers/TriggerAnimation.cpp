/*
 * Answers a body's entry in three independent steps: sound, animation, removal. An unset reference
 * skips its own step and leaves the others running.
 */
#include "triggers/TriggerAnimation.h"

#include "platform/physics/physics.h"

namespace game {

void TriggerAnimation::reflect(platform::TypeBuilder<TriggerAnimation>& t) {
  t.field("thisObject", &TriggerAnimation::thisObject);
  t.field("Ricar", &TriggerAnimation::Ricar);
  t.field("RC1", &TriggerAnimation::RC1);
  t.field("pickSound", &TriggerAnimation::pickSound);
  t.field("audioEnter", &TriggerAnimation::audioEnter);
}

void TriggerAnimation::onVolumeEnter(platform::Collider& other) {
  // Only the sound's choice depends on who entered; the rest happens for any body.
  if (audioEnter) {
    // Other bodies play whatever clip the source holds, which after a player's entry is pickSound.
    if (other.object().compareTag("Player")) audioEnter->setClip(pickSound);
    audioEnter->play();
  }
  if (platform::SceneObject* ricar = Ricar.get())
    if (auto* anim = ricar->getComponent<platform::Animation>()) {
      anim->clip = RC1;
      anim->play();
    }
  // Removal comes last because thisObject may be the trigger itself, whose fields the steps above
  // still read.
  if (thisObject) engine().destroy(thisObject);
}

}  // namespace game

COGMARCH_REGISTER(game::TriggerAnimation)
