#pragma once
// Sounds: assets of kind "sound" holding interleaved float samples in [-1, 1]. They are
// generated in code (tone, noise, silence) or read from WAV files. A sound may also carry
// only a length (no sample data), which plays as silence: the headless game needs the
// timing, not the waveform.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/assets.h"

namespace platform {

class AudioClip : public Asset {
public:
  static constexpr const char* kAssetKind = "sound";
  // The longest sound a description may generate (tone, noise, silence): ten minutes. A
  // tone's samples are kept in memory (4 bytes each, 22050 a second by default), and a
  // mistyped length must not cost gigabytes and a minute of start-up.
  static constexpr double kMaxGeneratedSeconds = 600;
  static constexpr int kMaxFrequency = 192000;  // sample frames a second

  AudioClip() = default;

  float length() const;                  // seconds
  int channels() const { return channels_; }  // 1 mono, 2 stereo
  int frequency() const { return frequency_; }  // sample frames per second
  int samples() const { return frames_; }  // sample frames (per channel)
  bool hasData() const { return !data_.empty(); }
  const std::vector<float>& data() const { return data_; }  // interleaved by channel
  // One sample, 0 outside the clip or for a clip without data.
  float sample(int frame, int channel) const;

  // ---- making sounds ----
  // `data` holds frames × channels interleaved samples.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int channels, int frequency,
                                                std::vector<float> data);
  // A sine tone of `hz` at `amplitude` (0..1), mono.
  static std::shared_ptr<AudioClip> tone(std::string name, float seconds, float hz, float amplitude = 0.5f,
                                         int frequency = 22050);
  // White noise from a fixed seed (repeatable), mono.
  static std::shared_ptr<AudioClip> noise(std::string name, float seconds, float amplitude = 0.5f,
                                          uint32_t seed = 1, int frequency = 22050);
  // Zeros of that length; with `withData` false only the length is kept.
  static std::shared_ptr<AudioClip> silence(std::string name, float seconds, int frequency = 22050,
                                            bool withData = false);

  // Reads a RIFF WAVE file: PCM of 8, 16, 24 or 32 bits, or 32-bit float; any channel
  // count is kept up to 2 (more are mixed down to stereo). nullptr with `error` filled.
  static std::shared_ptr<AudioClip> parseWav(std::string name, const std::vector<uint8_t>& bytes, std::string& error);
  static std::shared_ptr<AudioClip> loadWav(std::string name, const std::string& path, std::string& error);
  // Encodes as 16-bit PCM (tests and tools write sounds with it).
  std::vector<uint8_t> toWav() const;

  // A sound description (files are resolved against `baseDir`, and must lie inside it):
  //   { "wav": "door.wav" }
  //   { "tone": 440, "length": 1.5, "amplitude": 0.3, "frequency": 22050 }
  //   { "noise": true, "length": 0.2, "seed": 7 }
  //   { "silence": true, "length": 2.0 }          (also just { "length": 2.0 })
  //   { "length": 4, "layers": [...], ... }        (the synthesiser: synth.h)
  // A length is at most kMaxGeneratedSeconds (the generators above clamp to it), a
  // frequency at most kMaxFrequency.
  static std::shared_ptr<AudioClip> fromJson(const std::string& name, const nlohmann::json& desc,
                                             const std::string& baseDir, std::string& error);

private:
  int channels_ = 1;
  int frequency_ = 22050;
  int frames_ = 0;
  std::vector<float> data_;
};

}  // namespace platform
