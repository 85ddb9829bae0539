/*
 * Makes sound clips from raw samples, simple generators, WAV bytes or a JSON description, and
 * encodes a clip back to WAV. Tone, noise, WAV parsing and layered synthesis each build a flat
 * float vector and pass it to fromSamples, which derives the frame count; silence fills the fields
 * itself so that a length can stand without samples. fromJson picks the source in a fixed order:
 * wav, layers, tone, noise, then silence. The loaders report failure as a null pointer plus a
 * message that names the sound.
 */
#include "platform/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/synth.h"
#include "platform/core/random.h"

#include "platform/scene/content_path.h"

namespace platform {

float AudioClip::length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.0f; }

float AudioClip::sample(int frame, int channel) const {
  // A clip that keeps only its length has frames but no data, so the empty test is needed beside
  // the frame range. Without the channel test, a channel too high would read a sample of the next
  // frame.
  if (data_.empty() || frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0;
  // In a stereo clip, frame 3 of channel 1 is element 3 * 2 + 1 = 7.
  return data_[static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int channels, int frequency, std::vector<float> data) {
  auto c = std::make_shared<AudioClip>();
  c->setName(std::move(name));
  c->channels_ = std::max(1, channels);
  c->frequency_ = std::max(1, frequency);
  // The division rounds down and the resize drops an incomplete last frame: 7 samples in 2
  // channels give 3 frames and keep 6 samples. sample() and toWav() rely on the data being exactly
  // frames times channels long.
  c->frames_ = static_cast<int>(data.size() / static_cast<size_t>(c->channels_));
  data.resize(static_cast<size_t>(c->frames_) * static_cast<size_t>(c->channels_));
  c->data_ = std::move(data);
  return c;
}

namespace {
// Code that asks for a longer sound (or for NaN seconds) gets the bound, not an overflow.
int framesFor(float seconds, int frequency) {
  // NaN compares false with both bounds, so the clamp alone would not stop it; it becomes 0
  // seconds. At kMaxFrequency the upper bound gives 600 * 192000 = 115200000 frames, which still
  // fits an int.
  const double s = std::isnan(seconds) ? 0.0 : std::clamp(static_cast<double>(seconds), 0.0, AudioClip::kMaxGeneratedSeconds);
  return static_cast<int>(std::lround(s * frequency));
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::tone(std::string name, float seconds, float hz, float amplitude, int frequency) {
  int n = framesFor(seconds, frequency);
  std::vector<float> d(static_cast<size_t>(n));
  // The phase step per frame, in radians: 440 Hz at 22050 gives about 0.125, or some 50 frames a
  // cycle. Multiplying it by i in double avoids the rounding error that a running sum would
  // gather.
  double w = 2.0 * 3.14159265358979323846 * hz / frequency;
  for (int i = 0; i < n; ++i) d[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(w * i));
  return fromSamples(std::move(name), 1, frequency, std::move(d));
}

// Seed 0 is replaced by 1, so those two seeds give the same noise.
std::shared_ptr<AudioClip> AudioClip::noise(std::string name, float seconds, float amplitude, uint32_t seed,
                                            int frequency) {
  int n = framesFor(seconds, frequency);
  std::vector<float> d(static_cast<size_t>(n));
  // Our own draws: the standard library's distributions differ between implementations.
  Random gen(seed ? seed : 1);
  for (auto& s : d) s = amplitude * gen.range(-1.0f, 1.0f);
  return fromSamples(std::move(name), 1, frequency, std::move(d));
}

// Does not go through fromSamples, which would count 0 frames in an empty vector and lose the
// length. The clip stays mono, so the frame count is also the number of zeros to store.
std::shared_ptr<AudioClip> AudioClip::silence(std::string name, float seconds, int frequency, bool withData) {
  auto c = std::make_shared<AudioClip>();
  c->setName(std::move(name));
  c->frequency_ = std::max(1, frequency);
  c->frames_ = framesFor(seconds, c->frequency_);
  if (withData) c->data_.assign(static_cast<size_t>(c->frames_), 0.0f);
  return c;
}

// ---- WAV ----

namespace {

// Building the number byte by byte reads little-endian data on any host and at any alignment. The
// top byte is widened first because it would otherwise be shifted as a signed int, which cannot
// hold values of 128 or more there.
uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Walks the chunks first and converts afterwards, so fmt and data may come in either order. If a
// chunk is repeated, the last one counts.
std::shared_ptr<AudioClip> AudioClip::parseWav(std::string name, const std::vector<uint8_t>& b, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "sound \"" + name + "\": " + why;
    return nullptr;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF WAVE file");
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* pcm = nullptr;
  size_t pcmBytes = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* ck = b.data() + pos;
    uint32_t size = u32(ck + 4);
    size_t body = pos + 8;
    size_t avail = b.size() - body;
    if (std::memcmp(ck, "fmt ", 4) == 0) {
      // size is what the chunk claims and avail is what the buffer holds; both must cover the 16
      // bytes read below.
      if (size < 16 || avail < 16) return fail("short fmt chunk");
      format = u16(ck + 8);
      channels = u16(ck + 10);
      rate = u32(ck + 12);
      bits = u16(ck + 22);
      // The sub-format identifier starts 24 bytes into the chunk body, and its first two bytes are
      // the plain format code: 1 for PCM, 3 for float.
      if (format == 0xFFFE && size >= 40 && avail >= 40) format = u16(ck + 32);  // extensible: sub-format
    } else if (std::memcmp(ck, "data", 4) == 0) {
      pcm = ck + 8;
      pcmBytes = std::min<size_t>(size, avail);  // a truncated file keeps what it has
    }
    // Chunks are padded to an even length and size leaves the pad byte out, so a size of 5 moves
    // on by 8 + 5 + 1 = 14. A position past the end just ends the loop.
    pos = body + size + (size & 1);
  }
  if (!format) return fail("no fmt chunk");
  if (!pcm) return fail("no data chunk");
  if (channels < 1 || rate < 1) return fail("bad channel count or sample rate");
  bool isFloat = format == 3;
  if (!(format == 1 || (isFloat && bits == 32))) return fail("unsupported sample format " + std::to_string(format));
  if (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return fail("unsupported bit depth " + std::to_string(bits));
  size_t bytesPer = bits / 8;
  // Rounds down, so a cut last frame is dropped: 10 bytes of 16-bit stereo give 2 frames. The
  // checks above ensure that neither factor is 0.
  size_t frames = pcmBytes / (bytesPer * channels);
  int outCh = std::min<int>(channels, 2);
  std::vector<float> data(frames * static_cast<size_t>(outCh), 0.0f);
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const uint8_t* p = pcm + (f * channels + static_cast<size_t>(c)) * bytesPer;
      float v;
      if (isFloat) {
        std::memcpy(&v, p, 4);
      } else if (bits == 8) {
        // 8-bit WAV samples are unsigned with 128 as the middle: 0 becomes -1 and 255 about 0.992.
        v = (static_cast<int>(p[0]) - 128) / 128.0f;
      } else if (bits == 16) {
        v = static_cast<int16_t>(u16(p)) / 32768.0f;
      } else if (bits == 24) {
        // The three bytes fill the top of a 32-bit integer, so the sample's sign bit becomes the
        // integer's and the 32-bit divisor fits.
        int32_t x = (p[0] << 8) | (p[1] << 16) | (static_cast<int32_t>(p[2]) << 24);
        v = static_cast<float>(x) / 2147483648.0f;
      } else {
        v = static_cast<float>(static_cast<int32_t>(u32(p))) / 2147483648.0f;
      }
      // Channels beyond the second are folded into the pair, alternately.
      int to = c < outCh ? c : c % outCh;
      // Adds rather than assigns because several channels can share a side: of six, 0, 2 and 4 go
      // left and 1, 3 and 5 right.
      data[f * static_cast<size_t>(outCh) + static_cast<size_t>(to)] += v;
    }
  }
  if (channels > 2)
    for (auto& s : data) s = std::clamp(s, -1.0f, 1.0f);
  return fromSamples(std::move(name), outCh, static_cast<int>(rate), std::move(data));
}

std::shared_ptr<AudioClip> AudioClip::loadWav(std::string name, const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "sound \"" + name + "\": cannot read " + path;
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parseWav(std::move(name), bytes, error);
}

std::vector<uint8_t> AudioClip::toWav() const {
  std::vector<uint8_t> out;
  auto tag = [&](const char* four) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
  };
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  size_t count = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
  uint32_t dataBytes = static_cast<uint32_t>(count * 2);
  out.reserve(44 + dataBytes);
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field, so 36 of the 44 header bytes count: 100
  // mono frames make 200 data bytes and a value of 236.
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(static_cast<uint16_t>(channels_));
  put32(static_cast<uint32_t>(frequency_));
  put32(static_cast<uint32_t>(frequency_ * channels_ * 2));
  put16(static_cast<uint16_t>(channels_ * 2));
  put16(16);
  tag("data");
  put32(dataBytes);
  for (size_t i = 0; i < count; ++i) {
    float v = data_.empty() ? 0.0f : std::clamp(data_[i], -1.0f, 1.0f);
    // Scaling by 32767 keeps 1.0 inside int16_t, whose top value that is. parseWav divides by
    // 32768, so full scale reads back as about 0.99997.
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
  }
  return out;
}

std::shared_ptr<AudioClip> AudioClip::fromJson(const std::string& name, const nlohmann::json& desc,
                                               const std::string& baseDir, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "sound \"" + name + "\": " + why;
    return nullptr;
  };
  if (!desc.is_object()) return fail("the description must be an object");
  try {
    int freq = 22050;
    if (desc.contains("frequency")) {
      const nlohmann::json& f = desc["frequency"];
      if (!f.is_number_integer() || f.get<int64_t>() < 1 || f.get<int64_t>() > kMaxFrequency)
        return fail("\"frequency\" must be a whole number of samples a second from 1 to " + std::to_string(kMaxFrequency));
      freq = f.get<int>();
    }
    // A "frequency" given beside "wav" is checked above but not used: the clip takes the file's
    // own rate.
    if (desc.contains("wav")) {
      if (!desc["wav"].is_string()) return fail("\"wav\" must be a file name");
      const std::filesystem::path folder = baseDir.empty() ? std::filesystem::path(".") : std::filesystem::path(baseDir);
      std::filesystem::path p;
      std::string why;
      if (!resolveContentPath(folder, folder, desc["wav"].get<std::string>(), p, why)) return fail("\"wav\": " + why);
      // loadWav writes the complete message itself; passing it through fail would name the sound
      // twice.
      return loadWav(name, p.string(), error);
    }
    if (synth::isLayered(desc)) {
      std::vector<float> samples;
      std::string why;
      if (!synth::render(desc, freq, samples, why)) return fail(why);
      return fromSamples(name, 1, freq, std::move(samples));
    }
    // The negated comparison also refuses NaN, which is not >= 0.
    if (!desc.contains("length") || !desc["length"].is_number() || !(desc["length"].get<double>() >= 0) ||
        desc["length"].get<double>() > kMaxGeneratedSeconds)
      return fail("needs \"wav\", or a \"length\" in seconds from 0 to " +
                  std::to_string(static_cast<int>(kMaxGeneratedSeconds)));
    float len = desc["length"].get<float>();
    float amp = desc.value("amplitude", 0.5f);
    if (desc.contains("tone")) {
      if (!desc["tone"].is_number()) return fail("\"tone\" must be a pitch in hertz");
      return tone(name, len, desc["tone"].get<float>(), amp, freq);
    }
    if (desc.value("noise", false)) return noise(name, len, amp, desc.value("seed", 1u), freq);
    return silence(name, len, freq, false);
  } catch (const nlohmann::json::exception& e) {
    return fail(e.what());
  }
}

}  // namespace platform
