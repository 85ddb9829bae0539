/*
 * Keeps the playing state and times of a source's clip and its one-shots, and computes the gain
 * for a distance; it handles no samples. The control methods set flags and times, and advance
 * moves the times on and ends what has run out. A pending seek carries a time from setTime to the
 * next play, and a new voice id marks a fresh start of the clip.
 */
#include "platform/audio/playback.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

std::vector<std::pair<const char*, AudioRolloff>> enumValues(AudioRolloff*) {
  return {{"Logarithmic", AudioRolloff::Logarithmic}, {"Linear", AudioRolloff::Linear}};
}

float rolloffGain(AudioRolloff mode, float minDistance, float maxDistance, float distance) {
  minDistance = std::max(0.0f, minDistance);
  maxDistance = std::max(minDistance, maxDistance);
  if (distance <= minDistance) return 1;
  if (mode == AudioRolloff::Linear) {
    if (distance >= maxDistance || maxDistance <= minDistance) return 0;
    return 1 - (distance - minDistance) / (maxDistance - minDistance);
  }
  if (minDistance <= 0) return 0;
  // With distances 2 and 10, a distance of 4 gives 0.5 and anything beyond 10 gives 0.2.
  return minDistance / std::min(distance, maxDistance);
}

namespace detail {
uint64_t nextVoiceId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}
}  // namespace detail

void OneShotVoice::reflect(RecordBuilder<OneShotVoice>& r) {
  r.state("clip", &OneShotVoice::clip);
  r.state("volumeScale", &OneShotVoice::volumeScale);
  r.state("time", &OneShotVoice::time);
}

void AudioPlayback::reflect(RecordBuilder<AudioPlayback>& r) {
  r.state("clip", &AudioPlayback::clip_);
  r.state("playing", &AudioPlayback::playing_);
  r.state("paused", &AudioPlayback::paused_);
  r.state("time", &AudioPlayback::time_);
  r.state("oneShots", &AudioPlayback::oneShots_);
}

bool AudioPlayback::play(std::shared_ptr<AudioClip> clip) {
  if (!clip) return false;
  // Worked out before paused_ is cleared and the clip is moved, since both take part in the test.
  bool resume = paused_ && playing_ && clip == clip_;
  paused_ = false;
  if (resume && !seekPending_) return true;  // the same voice goes on
  if (!resume && !seekPending_) time_ = 0;
  clip_ = std::move(clip);
  seekPending_ = false;
  playing_ = true;
  // A resume with a pending seek gets here too: the new id makes it a new voice, which starts at
  // the sought time.
  voice_ = detail::nextVoiceId();
  return true;
}

void AudioPlayback::stop() {
  stopClip();
  paused_ = false;
  oneShots_.clear();
}

void AudioPlayback::stopClip() {
  playing_ = false;
  time_ = 0;
  seekPending_ = false;
}

void AudioPlayback::pause() {
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioPlayback::unPause() { paused_ = false; }

void AudioPlayback::setTime(float seconds, float clipLength) {
  time_ = std::clamp(seconds, 0.0f, std::max(0.0f, clipLength));
  seekPending_ = true;
}

void AudioPlayback::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  oneShots_.push_back(OneShotVoice{std::move(clip), volumeScale, 0, detail::nextVoiceId()});
}

void AudioPlayback::advance(float dt, float pitch, bool loop) {
  if (paused_ || dt <= 0) return;
  float d = dt * pitch;
  if (playing_) {
    float len = clip_ ? clip_->length() : 0.0f;
    if (len <= 0) {
      stopClip();
    } else {
      time_ += d;
      if (loop) {
        // fmod keeps the sign of its first argument, so running backwards needs the next line:
        // -0.5 in a 2 s clip becomes 1.5.
        time_ = std::fmod(time_, len);
        if (time_ < 0) time_ += len;
      } else if ((d >= 0 && time_ >= len) || (d < 0 && time_ <= 0)) {
        stopClip();
      }
    }
  }
  // One-shots start at 0 and end at their length, so with a negative pitch they still have to move
  // forward or they would not end.
  float od = std::abs(d);
  for (auto& o : oneShots_) o.time += od;
  std::erase_if(oneShots_, [](const OneShotVoice& o) { return !o.clip || o.time >= o.clip->length(); });
}

}  // namespace platform
