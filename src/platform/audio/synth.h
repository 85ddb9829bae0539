#pragma once
// The sound synthesiser behind layered sound descriptions. Every sound of the game is made
// here from a few numbers: layers of oscillators or filtered noise, each shaped by an
// envelope, swept in pitch, wobbled by slow oscillators and optionally repeated with seeded
// jitter; the mix then gets an echo or a small room, fades, and for ambience an ending that
// joins its beginning without a click. The same description and seed give the same samples
// on every machine (all randomness comes from our own hash).
//
//   { "length": 4, "seed": 3, "loop": true, "gain": 1, "fadeIn": 0, "fadeOut": 0,
//     "echo": {"delay": 0.25, "feedback": 0.3, "mix": 0.3},
//     "reverb": {"room": 0.6, "mix": 0.25},
//     "layers": [
//       { "wave": "sine" | "saw" | "square" | "triangle" | "noise",
//         "pitch": 55, "pitchEnd": 40,                      (Hz; oscillators only)
//         "amplitude": 0.3, "start": 0, "length": 1.5,      (length: to the end when absent)
//         "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.2},
//         "filter": {"type": "lowpass" | "highpass" | "bandpass", "cutoff": 800,
//                    "cutoffEnd": 300, "q": 0.7, "lfo": {...}},
//         "vibrato": {"rate": 5, "depth": 0.02, "shape": "sine"},   (depth: share of pitch)
//         "tremolo": {"rate": 0.3, "depth": 0.5, "shape": "random"}, (depth: share of loudness)
//         "repeat": {"every": 0.5, "count": 8, "jitter": 0.1, "pitchJitter": 0.05,
//                    "gainJitter": 0.3} } ] }
//
// LFO shapes: sine, triangle, square, random (a smooth seeded wander). A layer's length,
// envelope, sweeps and modulation belong to one sounding of it; a repeat sounds it again
// every `every` seconds (± jitter) from its start, `count` times or to the end of the clip.
// With "loop" the clip is made a little longer and its tail is cross-faded into its head,
// so that playing it looped has no seam.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::synth {

inline constexpr double kMaxSeconds = 60;       // a synthesised clip's length
inline constexpr int kMaxLayers = 16;
inline constexpr int kMinRate = 8000;           // sample frames a second
inline constexpr int kMaxRate = 48000;
inline constexpr int kMaxSoundings = 10000;     // per layer, repeats included
// Layer-seconds of sound to compute at most (soundings × their length, summed over layers).
inline constexpr double kMaxLayerSeconds = 16 * kMaxSeconds;

// True when `desc` is a layered description (it has "layers").
bool isLayered(const nlohmann::json& desc);

// Renders a layered description at `rate` into mono samples. False with `error` naming the
// field at fault ("layers[2].filter.cutoff must be ..."); nothing is computed then.
bool render(const nlohmann::json& desc, int rate, std::vector<float>& out, std::string& error);

}  // namespace platform::synth
