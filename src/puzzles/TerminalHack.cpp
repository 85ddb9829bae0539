#include "puzzles/TerminalHack.h"

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "robots/Health.h"

namespace game {

using namespace platform;

void TerminalHack::reflect(TypeBuilder<TerminalHack>& t) {
  t.state("health", &TerminalHack::health);
  t.state("animationComp", &TerminalHack::animationComp);
  t.message("OnHacking", &TerminalHack::OnHacking);
  t.message("OnHackingCompleted", &TerminalHack::OnHackingCompleted);
  t.message("UpdateHackingProgress", &TerminalHack::UpdateHackingProgress);
}

void TerminalHack::onCreate() {
  health = getComponent<Health>();
  // The progress clip lives on a part of the terminal, never on the terminal itself.
  for (SceneObject* child : object().children())
    if (auto* a = child->getComponentInChildren<Animation>(true)) {
      animationComp = a;
      break;
    }
}

void TerminalHack::start() {
  UpdateHackingProgress();
  setEnabled(false);
}

void TerminalHack::OnHacking() {
  if (!health) return;  // nothing to drain, nothing to show
  setEnabled(true);
  UpdateHackingProgress();
}

void TerminalHack::OnHackingCompleted() {
  if (auto* speaker = getComponent<AudioSource>()) speaker->play();
  if (animationComp) animationComp->stop();
  setEnabled(false);
}

void TerminalHack::UpdateHackingProgress() {
  if (!health || !animationComp || !animationComp->clip) return;
  // A terminal with no hit points to lose would divide by zero: it counts as not hacked.
  const float full = health->maxHealth > 0 ? health->maxHealth : 1.0f;
  const float done = 1.0f - health->health / full;
  animationComp->clip->sample(animationComp->object(), done * animationComp->clip->length());
}

void TerminalHack::everyFrame() {
  UpdateHackingProgress();
  if (health && (health->health == 0 || health->health == health->maxHealth)) {
    UpdateHackingProgress();
    setEnabled(false);
  }
}

void TerminalHack::onVolumeStay(Collider& other) {
  if (!health || !other.object().compareTag("Player")) return;
  health->OnDamage(engine().time().deltaTime, Vec3(0.0f));
}

}  // namespace game

COGMARCH_REGISTER(game::TerminalHack)
