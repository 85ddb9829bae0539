#pragma once
// How the AI kinds use their one audio source. The source's own clip is the running sound
// (idle, wandering, chasing, a reload), set up with a volume and a loop flag; short sounds
// (alerts, blows, hits) are one-shots on top of it, which never make the source count as
// playing. Every call accepts a missing source or clip and then does nothing, and nothing
// is played on a switched-off source.

#include "ai/settings/sound_clips.h"
#include "platform/audio/audio.h"

namespace game::ai {

// Makes `clip` the source's clip at `volume`, looped or not, and plays it from the start.
void play(platform::AudioSource* source, const Sound& clip, float volume, bool loop);
// The same, except that a source already playing is left alone.
void playUnlessPlaying(platform::AudioSource* source, const Sound& clip, float volume, bool loop);
// Sets the source up as above without playing it.
void setUp(platform::AudioSource* source, const Sound& clip, float volume, bool loop);
void oneShot(platform::AudioSource* source, const Sound& clip, float volume);
void stopLooping(platform::AudioSource* source);
void stop(platform::AudioSource* source);
bool isPlaying(const platform::AudioSource* source);
// Whether the source's clip is `clip` (two missing clips are the same).
bool clipIs(const platform::AudioSource* source, const Sound& clip);

}  // namespace game::ai
