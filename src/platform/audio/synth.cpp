/*
 * Renders a JSON description of a layered sound into mono samples. readDesc checks the description
 * into plain structs through nested Readers that share one error string; render then plans the
 * soundings, adds each into a buffer with sound, and applies echo, room, loop seam, fades and gain
 * in that order. Random values are hashes of a stream and an index, with the streams derived from
 * the seed, so draws do not depend on the order in which they are made. A bad or too costly
 * description is refused before any sample is made.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>

namespace platform::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- the description, read and checked ----

enum class Wave { Sine, Saw, Square, Triangle, Noise };
enum class Shape { Sine, Triangle, Square, Random };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Lfo {
  double rate = 0;   // Hz
  double depth = 0;  // 0 = off
  Shape shape = Shape::Sine;
};

// Attack, decay and release are in seconds, while sustain is a level. The release is counted back
// from the end of the sounding, not added after it.
struct Envelope {
  double attack = 0.005, decay = 0, sustain = 1, release = 0.01;
};

struct Filter {
  FilterType type = FilterType::None;
  double cutoff = 1000;
  std::optional<double> cutoffEnd;
  double q = 0.7071;
  Lfo lfo;
};

// jitter is in seconds and shifts a sounding either way. A pitchJitter of 0.1 scales the pitch by
// 0.9 to 1.1; a gainJitter of 0.4 gives a gain from 0.6 to 1, so it only lowers.
struct Repeat {
  double every = 0;  // 0: the layer sounds once
  int count = 0;     // 0: to the end of the clip
  double jitter = 0, pitchJitter = 0, gainJitter = 0;
};

struct Layer {
  Wave wave = Wave::Sine;
  double pitch = 0;
  std::optional<double> pitchEnd;
  double amplitude = 0.5;
  double start = 0;
  std::optional<double> length;
  Envelope env;
  bool envelopeGiven = false;  // the default's short attack may outlast a tiny layer
  Filter filter;
  Lfo vibrato, tremolo;
  Repeat repeat;
};

struct Echo {
  double delay = 0, feedback = 0, mix = 0;
};

struct Room {
  double room = 0, mix = 0;
};

struct Desc {
  double length = 0;
  uint64_t seed = 1;
  double gain = 1;
  double fadeIn = 0, fadeOut = 0;
  bool loop = false;
  Echo echo;
  Room reverb;
  std::vector<Layer> layers;
};

// Reads one object's fields, naming them by their path when something is wrong, and
// refusing fields it does not know (a misspelt "atack" must not pass as a default).
class Reader {
public:
  // The object and the error string are held by reference and must outlive the Reader. The string
  // must be empty at the start, because any text in it counts as a failure for every Reader that
  // shares it.
  Reader(const nlohmann::json& obj, std::string path, std::string& error) : obj_(obj), path_(std::move(path)), error_(error) {
    if (!obj_.is_object()) fail("", "must be an object");
  }
  bool ok() const { return error_.empty(); }
  std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
  void fail(const std::string& key, const std::string& why) {
    // The first failure is kept, since later ones may only follow from it.
    if (!error_.empty()) return;
    const std::string what = key.empty() ? (path_.empty() ? std::string("description") : path_) : at(key);
    error_.reserve(what.size() + why.size() + 3);
    error_.append(1, '"').append(what).append("\" ").append(why);
  }
  bool has(const char* key) {
    // Noted before any test, so that a field counts as known by being asked for; finish() refuses
    // the others.
    known_.insert(key);
    return ok() && obj_.is_object() && obj_.contains(key);
  }
  // Call only after has() returned true: indexing a const JSON object with an absent key is
  // undefined.
  const nlohmann::json& get(const char* key) const { return obj_[key]; }

  void number(const char* key, double& v, double lo, double hi) {
    if (!has(key)) return;
    const nlohmann::json& j = obj_[key];
    // Asking for "inside the range" and negating it makes NaN fail as well.
    if (!j.is_number() || !(j.get<double>() >= lo && j.get<double>() <= hi)) {
      fail(key, "must be a number from " + fmt(lo) + " to " + fmt(hi));
      return;
    }
    v = j.get<double>();
  }
  void number(const char* key, std::optional<double>& v, double lo, double hi) {
    if (!has(key)) return;
    double x = 0;
    number(key, x, lo, hi);
    // Set only on success, so that an empty optional keeps meaning that the field was not given.
    if (ok()) v = x;
  }
  void integer(const char* key, int& v, int lo, int hi) {
    if (!has(key)) return;
    const nlohmann::json& j = obj_[key];
    // Compared at 64 bits before narrowing, or a huge number could wrap into the range.
    if (!j.is_number_integer() || j.get<int64_t>() < lo || j.get<int64_t>() > hi) {
      fail(key, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      return;
    }
    v = j.get<int>();
  }
  void flag(const char* key, bool& v) {
    if (!has(key)) return;
    if (!obj_[key].is_boolean()) return fail(key, "must be true or false");
    v = obj_[key].get<bool>();
  }
  template <class E>
  void choice(const char* key, E& v, std::initializer_list<std::pair<const char*, E>> names) {
    if (!has(key)) return;
    const nlohmann::json& j = obj_[key];
    std::string list;
    for (auto& [n, e] : names) {
      if (j.is_string() && j.get<std::string>() == n) {
        v = e;
        return;
      }
      list += std::string(list.empty() ? "" : ", ") + n;
    }
    fail(key, "must be one of " + list);
  }
  // Call last: anything not asked for is a mistake in the description.
  void finish() {
    if (!ok() || !obj_.is_object()) return;
    for (auto it = obj_.begin(); it != obj_.end(); ++it)
      if (!known_.count(it.key())) return fail(it.key(), "is not a field of a layered sound");
  }

private:
  static std::string fmt(double x) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", x);
    return b;
  }
  const nlohmann::json& obj_;
  std::string path_;
  std::string& error_;
  std::set<std::string> known_;
};

constexpr double kMaxHz = 20000;

// The caller's maxDepth keeps the modulated value usable. Vibrato and cutoff multiply by 1 + depth
// * value, so their limits of 0.9 and 0.95 keep the factor above 0; tremolo may reach 1, which is
// just silence.
void readLfo(Reader& parent, const char* key, Lfo& lfo, double maxDepth, std::string& error) {
  if (!parent.has(key)) return;
  Reader r(parent.get(key), parent.at(key), error);
  r.number("rate", lfo.rate, 0, 200);
  r.number("depth", lfo.depth, 0, maxDepth);
  r.choice("shape", lfo.shape,
           {{"sine", Shape::Sine}, {"triangle", Shape::Triangle}, {"square", Shape::Square}, {"random", Shape::Random}});
  r.finish();
}

void readLayer(const nlohmann::json& j, const std::string& path, double clipLength, Layer& l, std::string& error) {
  Reader r(j, path, error);
  if (!r.ok()) return;
  r.choice("wave", l.wave,
           {{"sine", Wave::Sine}, {"saw", Wave::Saw}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
            {"noise", Wave::Noise}});
  // Noise does not use the pitch, but an oscillator does, and its glide divides by it, so the
  // default of 0 must not get through.
  if (l.wave != Wave::Noise && !r.has("pitch")) r.fail("pitch", "is needed by an oscillator (hertz)");
  r.number("pitch", l.pitch, 1, kMaxHz);
  r.number("pitchEnd", l.pitchEnd, 1, kMaxHz);
  r.number("amplitude", l.amplitude, 0, 1);
  r.number("start", l.start, 0, clipLength);
  r.number("length", l.length, 0.0005, kMaxSeconds);
  if (r.has("envelope")) {
    l.envelopeGiven = true;
    Reader e(r.get("envelope"), r.at("envelope"), error);
    e.number("attack", l.env.attack, 0, kMaxSeconds);
    e.number("decay", l.env.decay, 0, kMaxSeconds);
    e.number("sustain", l.env.sustain, 0, 1);
    e.number("release", l.env.release, 0, kMaxSeconds);
    e.finish();
  }
  if (r.has("filter")) {
    Reader f(r.get("filter"), r.at("filter"), error);
    // A filter object without a type is a lowpass. None is left for layers without a filter
    // object, and sound() skips filtering for those.
    l.filter.type = FilterType::Lowpass;
    f.choice("type", l.filter.type,
             {{"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}});
    f.number("cutoff", l.filter.cutoff, 10, kMaxHz);
    f.number("cutoffEnd", l.filter.cutoffEnd, 10, kMaxHz);
    f.number("q", l.filter.q, 0.1, 30);
    readLfo(f, "lfo", l.filter.lfo, 0.95, error);
    f.finish();
  }
  readLfo(r, "vibrato", l.vibrato, 0.9, error);
  readLfo(r, "tremolo", l.tremolo, 1, error);
  if (r.has("repeat")) {
    Reader p(r.get("repeat"), r.at("repeat"), error);
    if (!p.has("every")) p.fail("every", "is needed (seconds between soundings)");
    p.number("every", l.repeat.every, 0.001, kMaxSeconds);
    // The lower bound of 1 keeps 0 free to mean that no count was given.
    p.integer("count", l.repeat.count, 1, kMaxSoundings);
    p.number("jitter", l.repeat.jitter, 0, kMaxSeconds);
    p.number("pitchJitter", l.repeat.pitchJitter, 0, 0.9);
    p.number("gainJitter", l.repeat.gainJitter, 0, 1);
    p.finish();
  }
  r.finish();
}

bool readDesc(const nlohmann::json& j, Desc& d, std::string& error) {
  Reader r(j, "", error);
  if (!r.has("length")) r.fail("length", "is needed (seconds)");
  // Has to be read before the layers, whose start times are checked against it.
  r.number("length", d.length, 0.001, kMaxSeconds);
  r.has("frequency");  // checked by the clip loader
  if (r.has("seed")) {
    if (!j["seed"].is_number_integer() || j["seed"].get<int64_t>() < 0) r.fail("seed", "must be a whole number from 0");
    else d.seed = j["seed"].get<uint64_t>();
  }
  r.number("gain", d.gain, 0, 4);
  r.number("fadeIn", d.fadeIn, 0, kMaxSeconds);
  r.number("fadeOut", d.fadeOut, 0, kMaxSeconds);
  r.flag("loop", d.loop);
  if (r.has("echo")) {
    Reader e(j["echo"], "echo", error);
    if (!e.has("delay")) e.fail("delay", "is needed (seconds)");
    e.number("delay", d.echo.delay, 0.005, 2);
    e.number("feedback", d.echo.feedback, 0, 0.95);
    // Set only when an echo is described; otherwise mix stays 0 and render skips the effect. The
    // reverb defaults below work the same way.
    d.echo.mix = 0.3;
    e.number("mix", d.echo.mix, 0, 1);
    e.finish();
  }
  if (r.has("reverb")) {
    Reader e(j["reverb"], "reverb", error);
    d.reverb.room = 0.5;
    d.reverb.mix = 0.25;
    e.number("room", d.reverb.room, 0, 1);
    e.number("mix", d.reverb.mix, 0, 1);
    e.finish();
  }
  if (r.has("layers")) {
    const nlohmann::json& ls = j["layers"];
    if (!ls.is_array() || ls.empty() || ls.size() > static_cast<size_t>(kMaxLayers))
      r.fail("layers", "must be a list of 1 to " + std::to_string(kMaxLayers) + " layers");
    // The ok() test keeps the loop off a value that is not a list, and stops at the first bad
    // layer.
    for (size_t i = 0; r.ok() && i < ls.size(); ++i) {
      Layer l;
      readLayer(ls[i], "layers[" + std::to_string(i) + "]", d.length, l, error);
      d.layers.push_back(l);
    }
  } else {
    r.fail("layers", "is needed");
  }
  r.finish();
  return r.ok();
}

// ---- randomness: a counter hash, so that any draw can be made in any order ----

uint64_t mix64(uint64_t x) {
  // Holds no state: the result depends on x alone. Unsigned overflow wraps by definition, which
  // the multiplications need, and neighbouring inputs come out far apart, so plain counters can be
  // hashed.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
// A value in [-1, 1] for (stream, index).
double signedDraw(uint64_t stream, uint64_t index) {
  // The shift leaves 53 bits, which a double holds exactly; scaling gives 0 to just under 2, and
  // the subtraction moves that to -1 to just under 1. The index is hashed before the XOR because
  // otherwise stream 5 with index 1 would equal stream 4 with index 0.
  return static_cast<double>(mix64(stream ^ mix64(index)) >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

// ---- signal parts ----

double lfoValue(const Lfo& l, double t, uint64_t stream) {  // -1..1
  const double x = l.rate * t;
  switch (l.shape) {
    case Shape::Sine:
      return std::sin(2 * kPi * x);
    case Shape::Triangle: {
      double f = x - std::floor(x);
      // Rises from -1 at f = 0 through 0 at 0.25 to 1 at 0.5, then falls back.
      return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
    }
    case Shape::Square:
      return x - std::floor(x) < 0.5 ? 1 : -1;
    case Shape::Random: {
      // Smooth steps between seeded values, one per cycle.
      const double k = std::floor(x);
      const double f = x - k;
      const double a = signedDraw(stream, static_cast<uint64_t>(static_cast<int64_t>(k)));
      const double b = signedDraw(stream, static_cast<uint64_t>(static_cast<int64_t>(k) + 1));
      // The weight is flat at both ends, and b of one cycle is a of the next, so the curve has
      // neither jumps nor corners.
      const double s = f * f * (3 - 2 * f);
      return a + (b - a) * s;
    }
  }
  return 0;
}

// Band-limited steps for saw and square (a two-sample polynomial smoothing of each jump).
double polyBlep(double t, double dt) {
  // Differs from 0 only within one step of the jump at phase 0. At phase 0.02 with dt 0.1, t
  // becomes 0.2 and the result is 0.4 - 0.04 - 1 = -0.64; a saw there moves from -0.96 to -0.32,
  // which softens the edge.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// A second-order filter. set() replaces the coefficients and leaves the past inputs and outputs
// alone, so the cutoff can move in mid-sound without restarting the filter.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void set(FilterType type, double cutoff, double q, double rate) {
    // The cutoff has to stay below half the sample rate for the formulas to hold; at 22050 the
    // limit is 9922.5 Hz.
    const double w = 2 * kPi * std::clamp(cutoff, 10.0, rate * 0.45) / rate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double n0 = 1, n1 = 0, n2 = 0;
    switch (type) {
      case FilterType::Lowpass:
        n0 = (1 - cw) / 2, n1 = 1 - cw, n2 = (1 - cw) / 2;
        break;
      case FilterType::Highpass:
        n0 = (1 + cw) / 2, n1 = -(1 + cw), n2 = (1 + cw) / 2;
        break;
      case FilterType::Bandpass:  // unit gain at the centre
        n0 = alpha, n1 = 0, n2 = -alpha;
        break;
      case FilterType::None:
        return;
    }
    const double a0 = 1 + alpha;
    b0 = n0 / a0, b1 = n1 / a0, b2 = n2 / a0, a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
  }
  double step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The order matters: each older value must be saved before the newer one overwrites it.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

double envelopeAt(const Envelope& e, double t, double len) {
  double v;
  // A zero attack or decay fails its test and so is not divided by. With attack 0.1, decay 0.2 and
  // sustain 0.5, the level at 0.2 s is 1 - 0.5 * 0.1 / 0.2 = 0.75.
  if (t < e.attack) v = t / e.attack;
  else if (t < e.attack + e.decay) v = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
  else v = e.sustain;
  const double untilEnd = len - t;
  // Multiplies the level instead of replacing it, so a short sounding can fade while its attack or
  // decay is still running.
  if (e.release > 0 && untilEnd < e.release) v *= std::max(0.0, untilEnd / e.release);
  return v;
}

// One sounding of a layer, added into `out` from frame `at`.
void sound(const Layer& l, double pitchScale, double gain, uint64_t stream, int64_t at, double len, double rate,
           std::vector<float>& out) {
  // Cut to the room left in the buffer, so a sounding that runs past the end is not written there.
  const int64_t n = std::min<int64_t>(static_cast<int64_t>(std::llround(len * rate)), static_cast<int64_t>(out.size()) - at);
  if (n <= 0) return;
  Biquad bq, bq2;  // two in a row: a steeper slope, so a "lowpass" noise really sounds muffled
  const bool filtered = l.filter.type != FilterType::None;
  const bool moving = filtered && (l.filter.cutoffEnd || l.filter.lfo.depth > 0);
  // Separate streams keep the noise and the random modulations from following one another.
  const uint64_t noiseStream = mix64(stream ^ 0x6E6F697365ull);
  const uint64_t vibStream = mix64(stream ^ 1), tremStream = mix64(stream ^ 2), cutStream = mix64(stream ^ 3);
  double phase = 0;
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double u = len > 0 ? t / len : 0;
    double s;
    if (l.wave == Wave::Noise) {
      s = signedDraw(noiseStream, static_cast<uint64_t>(i));
    } else {
      double f = l.pitch * pitchScale;
      // The glide covers equal ratios in equal times: from 200 to 800 Hz it passes 400 halfway,
      // not 500. The cutoff glide below does the same.
      if (l.pitchEnd) f *= std::pow(*l.pitchEnd / l.pitch, u);
      if (l.vibrato.depth > 0) f *= 1 + l.vibrato.depth * lfoValue(l.vibrato, t, vibStream);
      // Caps the frequency at half the sample rate, the highest that samples can carry.
      const double dt = std::min(0.5, f / rate);
      switch (l.wave) {
        case Wave::Sine: s = std::sin(2 * kPi * phase); break;
        case Wave::Saw: s = 2 * phase - 1 - polyBlep(phase, dt); break;
        case Wave::Square:
          // A square jumps twice a cycle. Shifting the phase by half a cycle brings the falling
          // edge to 0, where polyBlep smooths it.
          s = (phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
          break;
        default: s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
      }
      // The phase is summed step by step because the frequency may change from frame to frame;
      // computing it as frequency times time would make it jump.
      phase += dt;
      phase -= std::floor(phase);
    }
    // A fixed filter is set once. A moving one is updated every 16 frames, about 0.7 ms at 22050,
    // which saves the sine and cosine on the frames between.
    if (filtered && (i == 0 || (moving && i % 16 == 0))) {
      double c = l.filter.cutoff * pitchScale;  // a repeat's pitch jitter also moves a noise's colour
      if (l.filter.cutoffEnd) c *= std::pow(*l.filter.cutoffEnd / l.filter.cutoff, u);
      if (l.filter.lfo.depth > 0) c *= 1 + l.filter.lfo.depth * lfoValue(l.filter.lfo, t, cutStream);
      bq.set(l.filter.type, c, l.filter.q, rate);
      // Copies the coefficients only; assigning the whole struct would also overwrite the second
      // filter's own history.
      bq2.b0 = bq.b0, bq2.b1 = bq.b1, bq2.b2 = bq.b2, bq2.a1 = bq.a1, bq2.a2 = bq.a2;
    }
    if (filtered) s = bq2.step(bq.step(s));
    double a = gain * l.amplitude * envelopeAt(l.env, t, len);
    // Tremolo only lowers the level: a depth of 0.4 moves the factor between 0.6 and 1.
    if (l.tremolo.depth > 0) a *= 1 - l.tremolo.depth * (0.5 - 0.5 * lfoValue(l.tremolo, t, tremStream));
    out[static_cast<size_t>(at + i)] += static_cast<float>(s * a);
  }
}

// A feedback delay line: each repeat quieter by `feedback`.
void applyEcho(const Echo& e, double rate, std::vector<float>& x) {
  // At least one frame, since with a delay of 0 each wet sample would be computed from itself.
  const size_t d = static_cast<size_t>(std::max<long long>(1, std::llround(e.delay * rate)));
  std::vector<float> wet(x.size(), 0.0f);
  // wet holds the repeats without the dry sound. A single 1 with feedback 0.5 comes back as 1, 0.5
  // and 0.25 after one, two and three delays, all scaled by mix below.
  for (size_t i = d; i < x.size(); ++i)
    wet[i] = static_cast<float>(x[i - d] + e.feedback * wet[i - d]);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(x[i] + e.mix * wet[i]);
}

// A small room: four damped combs in parallel, then two all-passes.
void applyRoom(const Room& r, double rate, std::vector<float>& x) {
  // The delays are counted in frames at 44100, so scaling keeps their duration at other rates:
  // 1116 becomes 558 at 22050 with room 0.5.
  const double scale = rate / 44100.0;
  const int combs[4] = {1116, 1188, 1277, 1356};
  const int passes[2] = {556, 441};
  // Ranges from 0.7 to 0.98. It has to stay below 1 for the combs to die away.
  const double fb = 0.7 + 0.28 * r.room, damp = 0.3;
  std::vector<double> wet(x.size(), 0.0);
  for (int c : combs) {
    const size_t d = static_cast<size_t>(std::max(1.0, std::round(c * scale * (0.5 + r.room))));
    std::vector<double> buf(d, 0.0);
    double low = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      // The buffer is a ring of d slots: read before it is overwritten, a slot holds what was
      // stored d frames ago.
      const double y = buf[i % d];
      // Smooths the fed-back signal, so high frequencies fade faster than low ones.
      low = y * (1 - damp) + low * damp;
      buf[i % d] = x[i] + low * fb;
      wet[i] += y * 0.25;
    }
  }
  // These run one after the other, each on the result of the last, while the combs all read x and
  // add up.
  for (int p : passes) {
    const size_t d = static_cast<size_t>(std::max(1.0, std::round(p * scale)));
    std::vector<double> buf(d, 0.0);
    for (size_t i = 0; i < x.size(); ++i) {
      const double b = buf[i % d];
      const double in = wet[i];
      buf[i % d] = in + b * 0.5;
      wet[i] = b - in * 0.5;
    }
  }
  // The dry sound drops by half of mix: 0.25 gives 0.875 dry plus 0.25 wet.
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(x[i] * (1 - r.mix * 0.5) + wet[i] * r.mix);
}

}  // namespace

bool isLayered(const nlohmann::json& desc) { return desc.is_object() && desc.contains("layers"); }

bool render(const nlohmann::json& j, int rate, std::vector<float>& out, std::string& error) {
  // Needed before reading, because the Readers take any text in error for a failure.
  error.clear();
  out.clear();
  if (rate < kMinRate || rate > kMaxRate) {
    error = "\"frequency\" must be from " + std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) +
            " for a layered sound";
    return false;
  }
  Desc d;
  if (!readDesc(j, d, error)) return false;

  // A loop is made longer by its seam: the extra tail is cross-faded over the head.
  const double seam = d.loop ? std::min(0.5, d.length * 0.25) : 0.0;
  // A 1 s loop gets a seam of 0.25 s and a total of 1.25 s. Soundings may start inside the seam,
  // so the tail goes on as the sound would.
  const double total = d.length + seam;
  const int64_t frames = static_cast<int64_t>(std::llround(d.length * rate));
  const int64_t seamFrames = static_cast<int64_t>(std::llround(seam * rate));

  // Plan every sounding first, so that an impossible amount of work is refused, not begun.
  struct Sounding {
    size_t layer;
    double at, len, pitchScale, gain;
    uint64_t stream;
  };
  std::vector<Sounding> plan;
  double work = 0;
  for (size_t li = 0; li < d.layers.size(); ++li) {
    const Layer& l = d.layers[li];
    const std::string path = "layers[" + std::to_string(li) + "]";
    // Each layer has its own stream, so changing one layer leaves the draws of the others alone.
    const uint64_t layerStream = mix64(d.seed * 0x100000001B3ull + li);
    const double len = l.length.value_or(std::max(0.0, total - l.start));
    // The small tolerance lets through an envelope that fills the layer exactly but adds up
    // slightly high in floating point.
    if (l.envelopeGiven && l.env.attack + l.env.decay > len + 1e-9) {
      error = "\"" + path + ".envelope\" attack and decay (" + std::to_string(l.env.attack + l.env.decay) +
              " s) must fit in the layer's length";
      return false;
    }
    int count = 0;
    for (int k = 0;; ++k) {
      if (l.repeat.every <= 0 && k > 0) break;
      if (l.repeat.count > 0 && k >= l.repeat.count) break;
      double at = l.start + k * l.repeat.every;
      const uint64_t s = mix64(layerStream + static_cast<uint64_t>(k));
      // The first sounding keeps its exact start. The draw indices here and below only have to
      // differ, so that time, pitch and gain vary independently.
      if (k > 0 && l.repeat.jitter > 0) at += l.repeat.jitter * signedDraw(s, 11);
      if (at >= total) {
        // Jitter alone pushed this sounding past the end, and a later one may still land inside,
        // so it is skipped. Once the unshifted time is past the end, the loop stops.
        if (l.repeat.every > 0 && l.start + k * l.repeat.every < total) continue;
        break;
      }
      if (++count > kMaxSoundings) {
        error = "\"" + path + ".repeat\" sounds the layer more than " + std::to_string(kMaxSoundings) + " times";
        return false;
      }
      const double pitchScale = 1 + l.repeat.pitchJitter * signedDraw(s, 12);
      const double gain = 1 - l.repeat.gainJitter * 0.5 * (1 + signedDraw(s, 13));
      // Negative jitter can move an early sounding before 0, which would index outside the buffer.
      plan.push_back({li, std::max(0.0, at), len, pitchScale, gain, s});
      work += std::min(len, total);
    }
    // work is summed over all layers so far, so many modest layers can exceed the limit together.
    if (work > kMaxLayerSeconds) {
      error = "\"" + path + "\" makes the sound too costly: its layers add up to more than " +
              std::to_string(static_cast<int>(kMaxLayerSeconds)) + " s of soundings";
      return false;
    }
  }

  std::vector<float> x(static_cast<size_t>(frames + seamFrames), 0.0f);
  for (const Sounding& s : plan)
    sound(d.layers[s.layer], s.pitchScale, s.gain, s.stream, static_cast<int64_t>(std::llround(s.at * rate)), s.len,
          rate, x);
  // The effects run over the seam as well, so their tails are part of what is blended into the
  // head.
  if (d.echo.delay > 0 && d.echo.mix > 0) applyEcho(d.echo, rate, x);
  if (d.reverb.mix > 0) applyRoom(d.reverb, rate, x);

  out.assign(x.begin(), x.begin() + frames);
  if (seamFrames > 0) {
    // Equal-power cross-fade: the sound past the end flows into the beginning, so the last
    // frame leads into the first exactly as it led into the frame after it.
    for (int64_t i = 0; i < seamFrames && i < frames; ++i) {
      // Halfway through the seam both weights are about 0.707, whose squares add up to 1.
      const double t = static_cast<double>(i) / static_cast<double>(seamFrames);
      out[static_cast<size_t>(i)] = static_cast<float>(out[static_cast<size_t>(i)] * std::sin(t * kPi / 2) +
                                                       x[static_cast<size_t>(frames + i)] * std::cos(t * kPi / 2));
    }
  }
  const int64_t fin = std::min<int64_t>(frames, std::llround(d.fadeIn * rate));
  // A clip that stops mid-sound (a cut tail of the room) would click: at least 4 ms of fade.
  const double minFade = d.loop ? 0.0 : 0.004;
  // A loop gets no least fade, since its end has to run straight into its start.
  const int64_t fout = std::min<int64_t>(frames, std::llround(std::max(d.fadeOut, minFade) * rate));
  for (int64_t i = 0; i < fin; ++i) out[static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(fin);
  // Counts back from the end, so the last frame is multiplied by 0. With no fade the loop does not
  // run and nothing is divided by 0.
  for (int64_t i = 0; i < fout; ++i)
    out[static_cast<size_t>(frames - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fout);
  // Loud mixes are scaled down whole rather than clipped.
  float peak = 0;
  for (float& v : out) {
    v = static_cast<float>(v * d.gain);
    peak = std::max(peak, std::abs(v));
  }
  // The peak is taken after the gain. At a peak of 1.96 every sample is halved, which keeps the
  // balance between loud and quiet parts.
  if (peak > 0.98f)
    for (float& v : out) v *= 0.98f / peak;
  return true;
}

}  // namespace platform::synth
