/*
 * Turns cel toward playerTarget and drives the animation on Ricar as bodies enter and leave. Both
 * callbacks look the animation up afresh through animation(), which gives null when the object or
 * its component is absent.
 */
#include "triggers/TriggerDialogStart.h"

#include "platform/physics/physics.h"

namespace game {

void TriggerDialogStart::reflect(platform::TypeBuilder<TriggerDialogStart>& t) {
  t.field("playerTarget", &TriggerDialogStart::playerTarget);
  t.field("cel", &TriggerDialogStart::cel);
  t.field("Ricar", &TriggerDialogStart::Ricar);
  t.field("RC1", &TriggerDialogStart::RC1);
  t.field("RC2", &TriggerDialogStart::RC2);
}

platform::Animation* TriggerDialogStart::animation() const {
  platform::SceneObject* ricar = Ricar.get();
  return ricar ? ricar->getComponent<platform::Animation>() : nullptr;
}

void TriggerDialogStart::onVolumeEnter(platform::Collider& other) {
  // The tag guards the turn alone; the clip below starts for any body.
  if (other.object().compareTag("Player") && cel && playerTarget) cel->lookAt(*playerTarget.get());
  if (auto* anim = animation()) {
    anim->clip = RC1;
    anim->play();
  }
}

void TriggerDialogStart::onVolumeLeave(platform::Collider& other) {
  auto* anim = animation();
  if (!anim) return;
  // When another body leaves, the clip already set, RC1 after an entry, is played again.
  if (other.object().compareTag("Player")) anim->clip = RC2;
  anim->play();
}

}  // namespace game

COGMARCH_REGISTER(game::TriggerDialogStart)
