// The synthesiser behind layered sound descriptions: refused descriptions name the field
// at fault, the same description always gives the same samples, a looped ambience has no
// seam, filters and oscillators sound as they say, and every sound the game ships parses
// and makes sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "platform/audio/audio.h"
#include "platform/audio/clip.h"
#include "platform/audio/synth.h"
#include "platform/scene/assets.h"

namespace platform {
namespace {

using nlohmann::json;
constexpr int kRate = 22050;

// With errorOut the caller expects a refusal and reads the message itself. Without it a null clip
// is recorded as a failure, but the test goes on, so callers that use the clip still have to check
// it first.
std::shared_ptr<AudioClip> make(const json& desc, std::string* errorOut = nullptr) {
  std::string error;
  auto clip = AudioClip::fromJson("probe", desc, "", error);
  if (errorOut) *errorOut = error;
  else EXPECT_TRUE(clip) << error;
  return clip;
}

json one(json l, double length = 1.0) { return json{{"length", length}, {"layers", json::array({std::move(l)})}}; }
// No ramps and full sustain: the layer keeps one loudness throughout, so stretches taken from
// different places can be compared.
json steady() { return json{{"attack", 0}, {"decay", 0}, {"sustain", 1}, {"release", 0}}; }

// Share of the energy of `x` (a stretch from `from`, 2048 frames) between `lo` and `hi` Hz.
double bandShare(const std::vector<float>& x, size_t from, double lo, double hi) {
  // A plain DFT with bins kRate / n, about 10.8 Hz, apart. Bin 0 is left out so that a constant
  // offset does not count as energy. The caller must supply at least from + 2048 frames, as the
  // index is not checked.
  const size_t n = 2048;
  double in = 0, all = 0;
  for (size_t k = 1; k < n / 2; ++k) {
    std::complex<double> s = 0;
    for (size_t i = 0; i < n; ++i) {
      // The Hann window fades both ends of the stretch; without it the cut edges would spread a
      // tone's energy over far-off bins and blur the shares.
      const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / n);
      s += std::polar(x[from + i] * hann, -2 * M_PI * static_cast<double>(k * i) / n);
    }
    const double e = std::norm(s), hz = static_cast<double>(k) * kRate / n;
    all += e;
    // The upper bound is excluded, so a bin on the border of two adjoining bands counts in one of
    // them.
    if (hz >= lo && hz < hi) in += e;
  }
  // Silence has no energy to share out and gives 0 instead of a division by zero.
  return all > 0 ? in / all : 0;
}

// Cycles a second over [from, to) seconds, from upward zero crossings.
double pitchOf(const std::vector<float>& x, double from, double to) {
  const size_t a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
  int ups = 0;
  // One crossing more or less moves the result by 1 / (to - from): 1.25 Hz over 0.8 s, but 10 Hz
  // over 0.1 s. The tolerances in the tests follow from this. The vector must reach as far as
  // `to`.
  for (size_t i = a + 1; i < b; ++i)
    if (x[i - 1] < 0 && x[i] >= 0) ++ups;
  return ups / (to - from);
}

// The biggest jump between neighbouring samples, used as the measure of what a loop's seam may be.
// Fewer than two samples give 0.
float largestStep(const std::vector<float>& x) {
  float m = 0;
  for (size_t i = 1; i < x.size(); ++i) m = std::max(m, std::abs(x[i] - x[i - 1]));
  return m;
}

TEST(SynthDescription, MistakesAreRefusedNamingTheField) {
  json sine = {{"wave", "sine"}, {"pitch", 440}};
  json manyLayers = json::array();
  for (int i = 0; i < synth::kMaxLayers + 1; ++i) manyLayers.push_back(sine);
  // Each field here is within its own range. What must be refused is the work they add up to:
  // minute-long noises started every second, overlapping, in as many layers as are allowed.
  json costly = json::array();
  for (int i = 0; i < synth::kMaxLayers; ++i)
    costly.push_back({{"wave", "noise"}, {"length", 60}, {"repeat", {{"every", 1}}}});
  struct Case {
    const char* what;
    json desc;
    const char* message;
  };
  // Each message is a fragment to be found in the error, so the text around it may vary; the
  // field's path, with the layer's index, is the part that matters. In the dense repeat, a start
  // every 0.001 s over 60 s would be 60,000 sounds against the limit of 10,000.
  const Case cases[] = {
      {"a length of 65,536 s", {{"length", 65536}, {"layers", {sine}}}, "\"length\" must be a number from 0.001 to 60"},
      {"no length", {{"layers", {sine}}}, "\"length\" is needed"},
      {"layers not a list", {{"length", 1}, {"layers", 3}}, "\"layers\" must be a list of 1 to 16"},
      {"too many layers", {{"length", 1}, {"layers", manyLayers}}, "\"layers\" must be a list of 1 to 16"},
      {"an empty layer list", {{"length", 1}, {"layers", json::array()}}, "\"layers\" must be a list"},
      {"an unknown wave", one({{"wave", "pink"}}), "\"layers[0].wave\" must be one of sine, saw, square, triangle, noise"},
      {"an oscillator without a pitch", one({{"wave", "saw"}}), "\"layers[0].pitch\" is needed"},
      {"a pitch above hearing", one({{"wave", "sine"}, {"pitch", 40000}}), "\"layers[0].pitch\" must be a number from 1 to 20000"},
      {"a misspelt envelope field", one({{"wave", "noise"}, {"envelope", {{"atack", 0.1}}}}),
       "\"layers[0].envelope.atack\" is not a field"},
      {"a sustain above 1", one({{"wave", "noise"}, {"envelope", {{"sustain", 2}}}}), "\"layers[0].envelope.sustain\""},
      {"a cutoff of 0", one({{"wave", "noise"}, {"filter", {{"cutoff", 0}}}}), "\"layers[0].filter.cutoff\" must be"},
      {"an unknown filter", one({{"wave", "noise"}, {"filter", {{"type", "notch"}}}}), "\"layers[0].filter.type\" must be one of"},
      {"an lfo shape", one({{"wave", "noise"}, {"tremolo", {{"rate", 1}, {"depth", 0.5}, {"shape", "saw"}}}}),
       "\"layers[0].tremolo.shape\""},
      {"a repeat without a period", one({{"wave", "noise"}, {"repeat", {{"count", 3}}}}), "\"layers[0].repeat.every\" is needed"},
      {"a repeat too dense", one({{"wave", "noise"}, {"length", 0.01}, {"repeat", {{"every", 0.001}}}}, 60),
       "\"layers[0].repeat\" sounds the layer more than 10000 times"},
      {"too much work", {{"length", 60}, {"layers", costly}}, "makes the sound too costly"},
      {"an envelope longer than its layer",
       one({{"wave", "noise"}, {"length", 0.1}, {"envelope", {{"attack", 0.2}}}}), "\"layers[0].envelope\" attack and decay"},
      {"a start past the end", one({{"wave", "noise"}, {"start", 3}}), "\"layers[0].start\" must be a number from 0 to 1"},
      {"a negative seed", {{"length", 1}, {"seed", -4}, {"layers", {sine}}}, "\"seed\" must be a whole number"},
      {"an echo without delay", {{"length", 1}, {"echo", {{"mix", 0.5}}}, {"layers", {sine}}}, "\"echo.delay\" is needed"},
      {"a rate too fine", {{"length", 1}, {"frequency", 96000}, {"layers", {sine}}}, "\"frequency\" must be from 8000 to 48000"},
      {"an unknown top field", {{"length", 1}, {"lenght", 2}, {"layers", {sine}}}, "\"lenght\" is not a field"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Passing the error out keeps make from counting the null clip as a failure.
    EXPECT_FALSE(make(c.desc, &error)) << c.what;
    EXPECT_NE(error.find("sound \"probe\""), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(SynthDescription, AFaultyFileIsNamedWithItsField) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "cogmarch-synth-test";
  fs::create_directories(dir / "assets" / "sound");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the engine reads it. The first layer is valid, which makes the error prove that the index of
  // the second is reported.
  std::ofstream(dir / "assets" / "sound" / "drone.json")
      << R"({"length": 4, "layers": [{"wave": "sine", "pitch": 55}, {"wave": "saw", "pitch": 0}]})";
  EngineConfig cfg;
  cfg.contentDir = dir.string();
  Engine engine(cfg);
  installAudio(engine);
  std::string error;
  EXPECT_FALSE(engine.assets().find(AudioClip::kAssetKind, "drone", &error));
  EXPECT_NE(error.find("assets/sound/drone.json: "), std::string::npos) << error;
  EXPECT_NE(error.find("\"layers[1].pitch\" must be a number from 1 to 20000"), std::string::npos) << error;
  // Reached even when a check above fails, since EXPECT does not leave the test, so the folder
  // does not stay behind.
  fs::remove_all(dir);
}

TEST(SynthDescription, TonesNoisesAndSilencesStillWork) {
  auto t = make({{"tone", 220}, {"length", 0.5}});
  ASSERT_TRUE(t);
  // Over half a second one crossing is worth 2 Hz, so a tolerance of 3 forgives a single miscount.
  EXPECT_NEAR(pitchOf(t->data(), 0, 0.5), 220, 3);
  auto n = make({{"noise", true}, {"length", 0.5}, {"seed", 2}});
  ASSERT_TRUE(n);
  EXPECT_EQ(n->samples(), kRate / 2);
  auto s = make({{"length", 2}});
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->hasData());
}

TEST(Synth, TheSameDescriptionGivesTheSameSamplesAndTheSeedChangesThem) {
  // Noise, start jitter, gain jitter and a random vibrato all draw random numbers. A draw that did
  // not come from the seed would make the two clips differ.
  json d = {{"length", 0.5},
            {"seed", 7},
            {"reverb", {{"room", 0.5}, {"mix", 0.3}}},
            {"layers",
             {{{"wave", "noise"}, {"length", 0.02}, {"filter", {{"type", "bandpass"}, {"cutoff", 2000}}},
               {"repeat", {{"every", 0.03}, {"jitter", 0.02}, {"gainJitter", 0.8}}}},
              {{"wave", "saw"}, {"pitch", 90}, {"vibrato", {{"rate", 5}, {"depth", 0.2}, {"shape", "random"}}}}}}};
  auto a = make(d), b = make(d);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->data(), b->data());
  // Nothing but the seed changes, so different samples can come from nowhere else.
  d["seed"] = 8;
  auto c = make(d);
  ASSERT_TRUE(c);
  EXPECT_NE(a->data(), c->data());
}

TEST(Synth, ALoopedSoundJoinsItsBeginningWithoutAStepOrADip) {
  // 100.5 Hz does not fit a whole number of cycles into a second. Made plainly, the clip
  // fades out at its end so that it does not click, which looped is a dip at every pass;
  // made as a loop, the last frame leads into the first like any other, at full loudness.
  json d = one({{"wave", "sine"}, {"pitch", 100.5}, {"amplitude", 0.5}, {"envelope", steady()}});
  auto plain = make(d);
  d["loop"] = true;
  auto looped = make(d);
  ASSERT_TRUE(plain && looped);
  const auto& p = plain->data();
  const auto& l = looped->data();
  ASSERT_EQ(p.size(), static_cast<size_t>(kRate));
  ASSERT_EQ(l.size(), p.size());
  auto rms = [](const std::vector<float>& x, size_t from, size_t n) {
    double e = 0;
    for (size_t i = from; i < from + n; ++i) e += double(x[i]) * x[i];
    return std::sqrt(e / static_cast<double>(n));
  };
  // ms2 is 44 frames, about 2 ms; cycle is 220 frames, about one period of the tone. Measuring
  // over whole periods keeps the loudness from depending on where in the wave a stretch begins.
  const size_t ms2 = kRate / 500, cycle = kRate / 100;
  const double middle = rms(l, kRate / 2, 4 * cycle);
  EXPECT_LT(rms(p, p.size() - ms2, ms2), 0.5 * rms(p, kRate / 2, 4 * cycle)) << "the plain one fades";
  EXPECT_GT(rms(l, l.size() - 2 * cycle, 2 * cycle), 0.9 * middle);
  EXPECT_GT(rms(l, 0, 2 * cycle), 0.9 * middle);
  // Played in a loop, the last frame is followed by the first, so that jump may be no larger than
  // the largest one inside the clip, give or take 1%.
  EXPECT_LE(std::abs(l.back() - l.front()), largestStep(l) * 1.01f);
  // Guards the check above, which a silent clip would pass with 0 <= 0. A sine of amplitude 0.5 at
  // 100.5 Hz moves by up to about 0.014 a frame.
  EXPECT_GT(largestStep(l), 0.01f);
}

TEST(Synth, TheShippedAmbiencesLoopWithoutASeam) {
  const std::filesystem::path dir = std::filesystem::path(COGMARCH_CONTENT_DIR) / "assets" / "sound";
  int loops = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    json d = json::parse(std::ifstream(entry.path()));
    // Sounds meant to play once may start and end at different levels, so they are left out.
    if (!d.value("loop", false)) continue;
    ++loops;
    auto clip = make(d);
    ASSERT_TRUE(clip) << entry.path();
    const auto& x = clip->data();
    // The seam is no bigger than the steps inside the clip: under the 99.9th percentile.
    std::vector<float> steps;
    for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    // Puts the value of that rank in its place without sorting the rest. Using it instead of the
    // maximum means that a rare click inside the clip cannot excuse an equally large jump at the
    // seam.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
    const float p999 = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(x.back() - x.front()), p999) << entry.path().filename();
  }
  // Without a minimum count the test would pass on a folder where nothing is marked as a loop.
  EXPECT_GE(loops, 6) << "the room ambiences are loops";
}

TEST(Synth, FiltersShapeTheNoise) {
  auto noise = [&](json filter) {
    json l = {{"wave", "noise"}, {"amplitude", 0.5}, {"envelope", steady()}};
    // A null filter leaves the field out, which gives the plain noise the filtered ones are
    // compared with.
    if (!filter.is_null()) l["filter"] = filter;
    auto c = make(one(l, 0.5));
    // A refused description has already been recorded by make. The zeros are long enough for
    // bandShare to read, so the remaining checks fail normally instead of reading past the end.
    return c ? c->data() : std::vector<float>(kRate, 0.0f);
  };
  const auto white = noise(nullptr);
  const auto low = noise({{"type", "lowpass"}, {"cutoff", 500}});
  const auto high = noise({{"type", "highpass"}, {"cutoff", 4000}});
  const auto band = noise({{"type", "bandpass"}, {"cutoff", 2000}, {"q", 4}});
  // Skips the first 0.18 s, where a filter may still be settling. 4000 + 2048 frames fit within
  // the 11025 of half a second.
  const size_t at = 4000;
  // Flat noise would have 8025 / 11025, or 0.73, of its energy in this band, and 0.11 between 1500
  // and 2700 Hz. The bounds of 0.6 here and 0.2 below leave room for chance.
  EXPECT_GT(bandShare(white, at, 3000, 11025), 0.6);
  EXPECT_LT(bandShare(low, at, 3000, 11025), 0.01);
  EXPECT_GT(bandShare(low, at, 0, 800), 0.9);
  EXPECT_LT(bandShare(high, at, 0, 2000), 0.01);
  EXPECT_GT(bandShare(band, at, 1500, 2700), 0.7);
  EXPECT_LT(bandShare(white, at, 1500, 2700), 0.2);
}

TEST(Synth, OscillatorsSoundAtTheirPitchAndSweep) {
  for (const char* wave : {"sine", "saw", "square", "triangle"}) {
    auto c = make(one({{"wave", wave}, {"pitch", 440}, {"envelope", steady()}}));
    ASSERT_TRUE(c);
    EXPECT_NEAR(pitchOf(c->data(), 0.1, 0.9), 440, 3) << wave;
  }
  auto sweep = make(one({{"wave", "sine"}, {"pitch", 200}, {"pitchEnd", 800}, {"envelope", steady()}}));
  ASSERT_TRUE(sweep);
  // The expected values fit a rise by equal ratios: 200 * 4^0.05 is about 214 in the middle of the
  // first tenth, and 200 * 4^0.95 about 746 in the middle of the last. Counting over 0.1 s is
  // accurate to some 10 Hz, hence the wide tolerances.
  EXPECT_NEAR(pitchOf(sweep->data(), 0.0, 0.1), 215, 15) << "starts low";
  EXPECT_NEAR(pitchOf(sweep->data(), 0.9, 1.0), 745, 40) << "ends high";
  // At a rate of 1 the crest comes at 0.25 s and the trough at 0.75 s; the two measured stretches
  // are centred on them.
  auto wobble = make(one({{"wave", "sine"}, {"pitch", 300}, {"vibrato", {{"rate", 1}, {"depth", 0.2}}},
                          {"envelope", steady()}}));
  ASSERT_TRUE(wobble);
  EXPECT_GT(pitchOf(wobble->data(), 0.15, 0.35), 340) << "a vibrato's crest is sharp";
  EXPECT_LT(pitchOf(wobble->data(), 0.65, 0.85), 260) << "and its trough flat";
}

TEST(Synth, RepeatsSoundAtTheirPeriodAndEchoesFollow) {
  auto c = make(one({{"wave", "sine"}, {"pitch", 1000}, {"length", 0.05}, {"repeat", {{"every", 0.25}, {"count", 3}}}}));
  ASSERT_TRUE(c);
  // Sum of squares over 0.05 s, not divided by the number of frames. That is the length of one
  // burst, so a stretch that starts with a burst holds all of it.
  auto loudness = [&](const std::vector<float>& x, double from) {
    double e = 0;
    for (size_t i = static_cast<size_t>(from * kRate); i < static_cast<size_t>((from + 0.05) * kRate); ++i) e += x[i] * x[i];
    return e;
  };
  for (double at : {0.0, 0.25, 0.5}) EXPECT_GT(loudness(c->data(), at), 10) << at;
  // The bursts end 0.05 s after they start, so the first two stretches lie in the gaps between
  // them and the third lies after the last.
  for (double at : {0.1, 0.35, 0.8}) EXPECT_LT(loudness(c->data(), at), 1e-6) << at;

  json click = one({{"wave", "noise"}, {"length", 0.01}});
  click["echo"] = {{"delay", 0.3}, {"feedback", 0}, {"mix", 0.5}};
  auto e = make(click);
  ASSERT_TRUE(e);
  // Energy goes with the square of amplitude: an echo at half the level carries a quarter of the
  // energy, just above the bound of 0.2.
  EXPECT_GT(loudness(e->data(), 0.3), 0.2 * loudness(e->data(), 0.0)) << "the echo comes back";
  // Between the click and its echo there must be silence, which shows that the sound at 0.3 s is
  // the echo and not a long tail.
  EXPECT_LT(loudness(e->data(), 0.15), 1e-6);
}

// Every named sound the game ships: it parses, makes sound, stays in range, and the names
// the levels use are there.
TEST(ShippedSounds, EveryDescriptionParsesAndIsNotSilent) {
  const std::filesystem::path dir = std::filesystem::path(COGMARCH_CONTENT_DIR) / "assets" / "sound";
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    names.insert(name);
    json d = json::parse(std::ifstream(entry.path()));
    std::string error;
    auto clip = AudioClip::fromJson(name, d, dir.string(), error);
    ASSERT_TRUE(clip) << error;
    // A description with nothing but a length is valid and gives silence, so parsing alone does
    // not prove that a shipped sound can be heard.
    ASSERT_TRUE(clip->hasData()) << name << " is silence";
    double sum = 0;
    float peak = 0;
    for (float v : clip->data()) {
      sum += double(v) * v;
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(std::sqrt(sum / clip->samples()), 0.02) << name << " is too quiet to hear";
    // The mixer clamps its output at 1, so a sample beyond that would be distorted even at full
    // gain.
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.2f) << name;
    EXPECT_LE(clip->length(), 12.0f) << name;
  }
  // The loop above sees just the files that exist. This fixed list is what notices one that was
  // deleted or renamed.
  for (const char* n :
       {"amb_drone", "amb_wind", "amb_knocks", "amb_hum", "amb_drip", "amb_rain", "machine_hum", "door_open", "door_close",
        "door_locked", "lock_click", "lock_open", "creature_growl", "creature_scream", "creature_breath", "stalker_moan",
        "slender_static", "stinger_1", "stinger_2", "stinger_3", "menu_move", "menu_press", "pickup", "note_paper",
        "heartbeat", "robot_servo", "step_concrete_1", "step_concrete_2", "step_gravel_1", "step_gravel_2", "step_metal_1",
        "step_metal_2", "step_wood_1", "step_wood_2", "flashlight_click", "pistol_reload", "bullet_impact"})
    EXPECT_TRUE(names.count(n)) << n;
}

// Every sound a scene or template names (in a field for a sound, an effect or a clip that
// is not an animation clip) is one of its own or a shipped one, and makes sound: a name that
// leads to silence, or to nothing, is a scare nobody hears.
TEST(ShippedSounds, EverySoundTheScenesNameMakesSound) {
  namespace fs = std::filesystem;
  const fs::path content(COGMARCH_CONTENT_DIR);
  auto exists = [&](const char* kind, const std::string& name) { return fs::exists(content / "assets" / kind / (name + ".json")); };
  // Searched for anywhere in the key, in either case, so a field such as openSfx or stepSounds
  // counts as well.
  const std::regex soundField("sfx|sound|clip", std::regex::icase);
  int named = 0;
  for (const char* folder : {"scenes", "templates"}) {
    for (const auto& entry : fs::directory_iterator(content / folder)) {
      const json file = json::parse(std::ifstream(entry.path()));
      const json assets = file.value("assets", json::object());
      const json sounds = assets.value("sound", json::object()), clips = assets.value("clip", json::object());
      // A std::function, because the lambda has to call itself by name.
      std::function<void(const json&)> walk = [&](const json& j) {
        if (j.is_array())
          for (const json& x : j) walk(x);
        // The clip fields of an Animation component name animations, so the whole component is
        // skipped. Plain values end the descent here too.
        if (!j.is_object() || j.value("type", "") == "Animation") return;
        for (auto it = j.begin(); it != j.end(); ++it) {
          if (it.key() != "assets" && std::regex_search(it.key(), soundField)) {
            // A field may hold one name or a list of them; a single value is wrapped so that both
            // take the same path.
            for (const json& v : it->is_array() ? *it : json::array({*it})) {
              // A matching key can also hold a number or an object, which names no sound.
              if (!v.is_string()) continue;
              const std::string name = v.get<std::string>();
              // Names of animation clips, from the file itself or shared, are not sounds.
              if (clips.contains(name) || exists("clip", name)) continue;
              SCOPED_TRACE(entry.path().filename().string() + ": \"" + it.key() + "\": \"" + name + "\"");
              ++named;
              json desc;
              // The file's own description is taken before a shipped one of the same name.
              if (sounds.contains(name)) desc = sounds[name];
              else if (exists("sound", name)) desc = json::parse(std::ifstream(content / "assets" / "sound" / (name + ".json")));
              else {
                ADD_FAILURE() << "names no sound";
                continue;
              }
              std::string error;
              auto clip = AudioClip::fromJson(name, desc, "", error);
              // ASSERT returns from the function it stands in, which here is one call of walk.
              // That object's remaining fields go unchecked, but its parents and the other files
              // carry on.
              ASSERT_TRUE(clip) << error;
              // Having data is not enough: samples that all stay within 0.01 of zero count as
              // silence too.
              EXPECT_TRUE(clip->hasData() && std::any_of(clip->data().begin(), clip->data().end(),
                                                         [](float x) { return std::abs(x) > 0.01f; }))
                  << "is silence";
            }
          }
          walk(*it);
        }
      };
      // Starts at the objects, so the descriptions under the file's own assets are not mistaken
      // for uses of a sound.
      walk(file.value("objects", json::array()));
    }
  }
  // If the pattern or the layout of the files stopped matching, nothing would be checked; this
  // minimum turns that into a failure.
  EXPECT_GT(named, 50);
}

// Two steps on one surface differ, and each surface has its own colour: gravel crunches
// high, wood knocks low, metal rings.
TEST(ShippedSounds, FootstepsDifferBySurfaceAndVariant) {
  const std::filesystem::path dir = std::filesystem::path(COGMARCH_CONTENT_DIR) / "assets" / "sound";
  auto load = [&](const std::string& n) {
    std::string error;
    auto c = AudioClip::fromJson(n, json::parse(std::ifstream(dir / (n + ".json"))), dir.string(), error);
    EXPECT_TRUE(c) << error;
    std::vector<float> x = c ? c->data() : std::vector<float>();
    // bandShare reads 2048 frames from the start whatever the clip's length, so a short step is
    // padded with silence.
    x.resize(std::max<size_t>(x.size(), 2048), 0.0f);
    return x;
  };
  for (const char* surface : {"concrete", "gravel", "metal", "wood"}) {
    const std::string base = std::string("step_") + surface;
    EXPECT_NE(load(base + "_1"), load(base + "_2")) << surface;
  }
  // Shares of each clip's own energy are compared, so one step being louder than the other makes
  // no difference.
  EXPECT_GT(bandShare(load("step_gravel_1"), 0, 1200, 11025), bandShare(load("step_wood_1"), 0, 1200, 11025));
  EXPECT_GT(bandShare(load("step_wood_1"), 0, 0, 400), bandShare(load("step_metal_1"), 0, 0, 400));
}

}  // namespace
}  // namespace platform
