/*
 * Settles on an audio source at creation and plays it at each signal, doing nothing if none was
 * found.
 */
#include "triggers/PlaySound.h"

namespace game {

void PlaySound::reflect(platform::TypeBuilder<PlaySound>& t) {
  t.field("audioSource", &PlaySound::audioSource);
  t.field("sound", &PlaySound::sound);
  t.message("OnSignal", &PlaySound::OnSignal);
}

void PlaySound::onCreate() {
  if (!audioSource) audioSource = getComponent<platform::AudioSource>();
}

void PlaySound::OnSignal() {
  if (!audioSource) return;
  // The clip stays on the source afterwards, so a later play from elsewhere gets it too.
  if (sound) audioSource->setClip(sound);
  audioSource->play();
}

}  // namespace game

COGMARCH_REGISTER(game::PlaySound)
