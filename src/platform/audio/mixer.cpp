/*
 * Keeps a list of sounding voices in step with the game's mix and renders them to stereo.
 * syncVoices matches voices by id and corrects their cursors; mixVoices resamples each clip from
 * its cursor and adds it to the buffer. Cursors and done flags carry over between calls, so the
 * two share one list and must not run on it at the same time.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {
void gainsFor(const AudioVoice& v, MixVoice& m) {
  // Panning only lowers the far side: a pan of 0.5 gives 0.5 left and min(1, 1.5) = 1 right, times
  // the gain.
  m.gainLeft = v.gain * std::min(1.0f, 1.0f - v.pan);
  m.gainRight = v.gain * std::min(1.0f, 1.0f + v.pan);
  m.pitch = v.pitch;
  m.loop = v.loop;
}
}  // namespace

void syncVoices(std::vector<MixVoice>& live, const std::vector<AudioVoice>& mix, float resyncSeconds) {
  std::vector<MixVoice> next;
  next.reserve(mix.size());
  for (const AudioVoice& v : mix) {
    if (!v.clip) continue;
    double freq = v.clip->frequency();
    auto it = std::find_if(live.begin(), live.end(), [&](const MixVoice& m) { return m.id == v.id; });
    MixVoice m;
    if (it == live.end()) {
      m.id = v.id;
      m.clip = v.clip;
      m.cursor = v.time * freq;
    } else {
      m = std::move(*it);
      double drift = std::abs(m.cursor / freq - v.time);
      double len = v.clip->length();
      // Near a loop's seam, close positions look far apart: in a 2 s clip, 1.98 and 0.02 differ by
      // 1.96, but the way round is 0.04, so no jump is made.
      if (v.loop && len > 0) drift = std::min(drift, std::abs(len - drift));
      if (!m.done && drift > resyncSeconds) m.cursor = v.time * freq;
    }
    gainsFor(v, m);
    next.push_back(std::move(m));
  }
  live.swap(next);
}

void mixVoices(std::vector<MixVoice>& voices, float* out, int frames, int rate) {
  for (MixVoice& v : voices) {
    if (v.done || !v.clip || rate <= 0) continue;
    const AudioClip& c = *v.clip;
    const int n = c.samples();
    if (n <= 0) {
      v.done = true;
      continue;
    }
    const double step = static_cast<double>(c.frequency()) * v.pitch / rate;
    const bool stereo = c.channels() > 1;
    for (int f = 0; f < frames; ++f) {
      if (v.cursor >= n || v.cursor < 0) {
        if (!v.loop) {
          // The finished voice stays listed while the mix names its id; if it were removed,
          // syncVoices would start it again.
          v.done = true;
          break;
        }
        v.cursor = std::fmod(v.cursor, static_cast<double>(n));
        if (v.cursor < 0) v.cursor += n;
      }
      if (c.hasData()) {
        int i0 = static_cast<int>(v.cursor);
        int i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
        float frac = static_cast<float>(v.cursor - i0);
        float l = c.sample(i0, 0) + (c.sample(i1, 0) - c.sample(i0, 0)) * frac;
        float r = stereo ? c.sample(i0, 1) + (c.sample(i1, 1) - c.sample(i0, 1)) * frac : l;
        out[2 * f] += l * v.gainLeft;
        out[2 * f + 1] += r * v.gainRight;
      }
      // Advances without sample data too, so a silent clip still reaches its end.
      v.cursor += step;
    }
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform::detail
