#include "ai/ai_voice.h"

namespace game::ai {

void setUp(platform::AudioSource* source, const Sound& clip, float volume, bool loop) {
  if (!source) return;
  source->setLoop(loop);
  source->setClip(clip);
  source->setVolume(volume);
}

// A creature's object may be on its way out (the scene ending, say) when a last sound is
// asked for: a switched-off source stays silent rather than complaining.
void play(platform::AudioSource* source, const Sound& clip, float volume, bool loop) {
  if (!source || !clip) return;
  setUp(source, clip, volume, loop);
  if (source->isActiveAndEnabled()) source->play();
}

void playUnlessPlaying(platform::AudioSource* source, const Sound& clip, float volume, bool loop) {
  if (!source || !clip) return;
  setUp(source, clip, volume, loop);
  if (!source->isPlaying() && source->isActiveAndEnabled()) source->play();
}

void oneShot(platform::AudioSource* source, const Sound& clip, float volume) {
  if (source && clip) source->playOneShot(clip, volume);
}

void stopLooping(platform::AudioSource* source) {
  if (source) source->setLoop(false);
}

void stop(platform::AudioSource* source) {
  if (source) source->stop();
}

bool isPlaying(const platform::AudioSource* source) { return source && source->isPlaying(); }

bool clipIs(const platform::AudioSource* source, const Sound& clip) { return source && source->clip() == clip; }

}  // namespace game::ai
