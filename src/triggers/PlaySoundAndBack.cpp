/*
 * Keeps one position along the forward sound, from 0 to 1, and converts it to a time in whichever
 * recording plays next. A signal reads the position off the source, settles the direction and
 * plays; the direction then flips for the next plain signal.
 */
#include "triggers/PlaySoundAndBack.h"

#include <algorithm>

namespace game {

void PlaySoundAndBack::reflect(platform::TypeBuilder<PlaySoundAndBack>& t) {
  t.field("audioSource", &PlaySoundAndBack::audioSource);
  t.field("sound", &PlaySoundAndBack::sound);
  t.field("soundReverse", &PlaySoundAndBack::soundReverse);
  t.field("lengthWithoutTrailing", &PlaySoundAndBack::lengthWithoutTrailing);
  t.state("back", &PlaySoundAndBack::back);
  t.state("normalizedTime", &PlaySoundAndBack::normalizedTime);
  t.message("OnSignal", &PlaySoundAndBack::OnSignal);
  t.message("OnPlay", &PlaySoundAndBack::OnPlay);
  t.message("OnPlayReverse", &PlaySoundAndBack::OnPlayReverse);
}

void PlaySoundAndBack::onCreate() {
  if (!audioSource) audioSource = getComponent<platform::AudioSource>();
  if (lengthWithoutTrailing == 0) {
    // Trailing silence differs between the two recordings; the shorter one is the sound.
    if (sound && soundReverse) lengthWithoutTrailing = std::min(sound->length(), soundReverse->length());
    else if (sound) lengthWithoutTrailing = sound->length();
    else if (soundReverse) lengthWithoutTrailing = soundReverse->length();
  }
}

void PlaySoundAndBack::OnSignal() {
  FixTime();
  PlayWithDirection();
}

void PlaySoundAndBack::OnPlay() {
  FixTime();
  back = false;
  PlayWithDirection();
}

void PlaySoundAndBack::OnPlayReverse() {
  FixTime();
  back = true;
  PlayWithDirection();
}

// Must run before PlayWithDirection, which replaces the clip and time that are read here. Without
// a source or clip the last position stands.
void PlaySoundAndBack::FixTime() {
  if (!audioSource || !audioSource->clip()) return;
  // A stopped source counts as played to its end: position 1 for the forward clip, and 1 - 1 = 0
  // for the reverse one.
  normalizedTime = 1;
  if (audioSource->isPlaying() && lengthWithoutTrailing > 0)
    normalizedTime = std::clamp(audioSource->time() / lengthWithoutTrailing, 0.0f, 1.0f);
  if (audioSource->clip() == soundReverse) normalizedTime = 1 - normalizedTime;
}

void PlaySoundAndBack::PlayWithDirection() {
  if (audioSource) {
    if (back) {
      audioSource->setClip(soundReverse);
      // The reverse clip runs from the far end: with a length of 4 seconds, a forward sound
      // stopped at 1 second gives position 0.25, so the reverse starts at 0.75 * 4 = 3 seconds.
      audioSource->setTime((1 - normalizedTime) * lengthWithoutTrailing);
    } else {
      audioSource->setClip(sound);
      audioSource->setTime(normalizedTime * lengthWithoutTrailing);
    }
    audioSource->play();
  }
  // Flips even without a source, and after OnPlay or OnPlayReverse too, so a plain signal then
  // goes the opposite way.
  back = !back;
}

}  // namespace game

COGMARCH_REGISTER(game::PlaySoundAndBack)
