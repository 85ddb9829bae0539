/*
 * Plays the object's own audio source on a body's entry, whatever its tag, with a latch to hold
 * back repeats.
 */
#include "triggers/PlaySoundOnTrigger.h"

#include "platform/audio/audio.h"

namespace game {

void PlaySoundOnTrigger::reflect(platform::TypeBuilder<PlaySoundOnTrigger>& t) {
  t.field("onlyPlayOnce", &PlaySoundOnTrigger::onlyPlayOnce);
  t.state("playedOnce", &PlaySoundOnTrigger::playedOnce);
}

void PlaySoundOnTrigger::onVolumeEnter(platform::Collider&) {
  if (playedOnce && onlyPlayOnce) return;
  if (auto* audio = getComponent<platform::AudioSource>()) audio->play();
  // Set even when repeats are allowed, so turning onlyPlayOnce on later blocks the next entry.
  playedOnce = true;
}

}  // namespace game

COGMARCH_REGISTER(game::PlaySoundOnTrigger)
