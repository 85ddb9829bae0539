#pragma once
// The software mixer behind the SDL2 back end, kept apart so that it can be tested
// without a sound device. It follows the frame's mix: each voice keeps its own read
// position between frames and is pulled back to the game's time when they drift apart.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace platform::detail {

struct MixVoice {
  uint64_t id = 0;
  std::shared_ptr<AudioClip> clip;
  double cursor = 0;  // read position in clip frames
  float pitch = 1;
  float gainLeft = 0;
  float gainRight = 0;
  bool loop = false;
  bool done = false;
};

// Makes `live` match the frame's mix: new voices start at their time, voices that left the
// mix end, gains and pitch follow, and a read position more than `resyncSeconds` away from
// the game's time jumps to it.
void syncVoices(std::vector<MixVoice>& live, const std::vector<AudioVoice>& mix, float resyncSeconds = 0.1f);

// Adds `frames` stereo frames at `rate` into `out` (interleaved left, right), advancing
// every voice; clamps the result to [-1, 1].
void mixVoices(std::vector<MixVoice>& voices, float* out, int frames, int rate);

}  // namespace platform::detail
