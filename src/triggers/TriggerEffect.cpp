/*
 * Finds the radial blur on the main camera at start, then switches it on and off as the player
 * enters and leaves.
 */
#include "triggers/TriggerEffect.h"

#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace game {

void TriggerEffect::reflect(platform::TypeBuilder<TriggerEffect>& t) { t.state("NoEff", &TriggerEffect::NoEff); }

// Without a main camera or a blur on it, NoEff stays unset and both callbacks do nothing. The
// lookup is not repeated if another camera becomes the main one.
void TriggerEffect::start() {
  if (platform::Camera* cam = platform::Camera::main(engine()))
    NoEff = cam->object().getComponent<platform::RadialBlur>();
}

void TriggerEffect::onVolumeEnter(platform::Collider& other) {
  if (NoEff && other.object().compareTag("Player")) NoEff->setEnabled(true);
}

void TriggerEffect::onVolumeLeave(platform::Collider& other) {
  if (NoEff && other.object().compareTag("Player")) NoEff->setEnabled(false);
}

}  // namespace game

COGMARCH_REGISTER(game::TriggerEffect)
