/*
 * Runs one explosion as a set of timed routines. startTimed launches a routine for each usable
 * piece and gathers in maxTime how long the longest of them needs, so the object can book its own
 * removal up front. The routines then wait and spawn on their own in InstantiateDelayed.
 */
#include "robots/signals/EffectSequencer.h"

#include <algorithm>

#include "flow/QualityManager.h"
#include "platform/audio/audio.h"
#include "platform/render/particles.h"

namespace game {

using platform::Routine;

void ExplosionPart::reflect(platform::RecordBuilder<ExplosionPart>& r) {
  r.field("gameObject", &ExplosionPart::gameObject);
  r.field("delay", &ExplosionPart::delay);
  r.field("hqOnly", &ExplosionPart::hqOnly);
  r.field("yOffset", &ExplosionPart::yOffset);
}

void EffectSequencer::reflect(platform::TypeBuilder<EffectSequencer>& t) {
  t.field("ambientEmitters", &EffectSequencer::ambientEmitters);
  t.field("explosionEmitters", &EffectSequencer::explosionEmitters);
  t.field("smokeEmitters", &EffectSequencer::smokeEmitters);
  t.field("miscSpecialEffects", &EffectSequencer::miscSpecialEffects);
  t.state("maxTime", &EffectSequencer::maxTime);
}

// Counts a piece as its delay plus its emitter's maxEnergy: 0.4 and 1.5 seconds raise maxTime to
// at least 1.9.
void EffectSequencer::startParts(const std::vector<ExplosionPart>& parts) {
  for (const ExplosionPart& part : parts) {
    if (!part.gameObject) {
      // A scene mistake: there is nothing to copy, and the rest of the explosion still runs.
      engine().log().warning("EffectSequencer on " + object().name() + ": an explosion part has no template object",
                             platform::ObjectRef(&object()));
      continue;
    }
    startRoutine(InstantiateDelayed(part));
    // Pieces skipped for quality still count: the sequence lasts as long at every step.
    if (auto* emitter = part.gameObject->getComponent<platform::ParticleEmitter>())
      maxTime = std::max(maxTime, part.delay + emitter->maxEnergy);
  }
}

Routine EffectSequencer::startTimed() {
  maxTime = 0;
  startParts(ambientEmitters);
  startParts(explosionEmitters);
  startParts(smokeEmitters);
  if (auto* audio = getComponent<platform::AudioSource>())
    if (audio->clip()) maxTime = std::max(maxTime, audio->clip()->length());
  co_await platform::nextFrame();
  startParts(miscSpecialEffects);
  // Comes after the last list because it needs the final maxTime: pieces of 1.9 seconds and a clip
  // of 2.5 give removal after 3.
  engine().destroy(&object(), maxTime + 0.5);
}

// Takes the part by value, since the routine outlives the loop that started it.
Routine EffectSequencer::InstantiateDelayed(ExplosionPart part) {
  if (part.hqOnly && static_cast<int>(QualityManager::quality) < static_cast<int>(Quality::High)) co_return;
  co_await platform::wait(part.delay);
  // The template can be destroyed during the wait, so it is tested again.
  if (!part.gameObject) co_return;
  platform::Vec3 at = object().position() + platform::Vec3(0, part.yOffset, 0);
  engine().spawn(*part.gameObject.get(), at, object().rotation());
}

}  // namespace game

COGMARCH_REGISTER(game::EffectSequencer)
