#pragma once
// The playback state of one audio source, apart from any scene object: the source's own
// clip (playing, paused, time) and the one-shots sounding on top of it. The audio source
// component (audio.h) owns one and the Audio module advances it in real (unscaled) time.
//
// Rules:
// - play() starts the clip from the start, or from the time set since it last started,
//   or resumes it when paused. Playing a source that is already playing restarts it.
// - A clip that is not looped stops at its end and reads time 0. Turning loop off while it
//   plays lets it finish its current pass.
// - One-shots sound on top of the clip and do not count as the clip playing.
// - stop() ends the clip and every one-shot; pause() holds both.
// - The pitch scales the rate of both; a negative pitch runs the clip backwards.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/core/reflection.h"

namespace platform {

enum class AudioRolloff { Logarithmic, Linear };
std::vector<std::pair<const char*, AudioRolloff>> enumValues(AudioRolloff*);

// Distance gain in [0, 1]. Linear: 1 up to `minDistance`, falling to 0 at `maxDistance`.
// Logarithmic: 1 up to `minDistance`, then minDistance / distance, held at its value at
// `maxDistance` beyond it.
float rolloffGain(AudioRolloff mode, float minDistance, float maxDistance, float distance);

struct OneShotVoice {
  static constexpr const char* kRecordName = "OneShot";
  static void reflect(RecordBuilder<OneShotVoice>& r);

  std::shared_ptr<AudioClip> clip;
  float volumeScale = 1;  // multiplies the source volume; may exceed 1
  float time = 0;         // seconds into the clip
  uint64_t id = 0;        // voice id, unique in the process
};

class AudioPlayback {
public:
  static constexpr const char* kRecordName = "AudioPlayback";
  static void reflect(RecordBuilder<AudioPlayback>& r);

  // Starts or resumes `clip` (nullptr: nothing happens, returns false).
  bool play(std::shared_ptr<AudioClip> clip);
  void stop();
  void pause();
  void unPause();
  // Ends the clip's playback only (one-shots go on), as changing the source's clip does.
  void stopClip();

  bool isPlaying() const { return playing_ && !paused_; }  // the clip, not one-shots
  bool isPaused() const { return paused_; }
  // Anything audible: the clip or a one-shot, and not paused.
  bool isSounding() const { return !paused_ && (playing_ || !oneShots_.empty()); }
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  float time() const { return time_; }  // seconds into the clip
  // Seeks (clamped into the clip); the next play() starts here.
  void setTime(float seconds, float clipLength);

  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale);
  const std::vector<OneShotVoice>& oneShots() const { return oneShots_; }

  // Advances by `dt` seconds of real time at `pitch`; `loop` wraps the clip at its end.
  void advance(float dt, float pitch, bool loop);

  uint64_t voiceId() const { return voice_; }  // changes whenever the clip (re)starts

private:
  std::shared_ptr<AudioClip> clip_;
  float time_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool seekPending_ = false;
  uint64_t voice_ = 0;
  std::vector<OneShotVoice> oneShots_;
};

namespace detail {
uint64_t nextVoiceId();
}

}  // namespace platform
