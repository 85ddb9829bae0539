// Volume groups: every voice is heard at listener volume × its group's volume, both in the
// frame's mix and in the samples the software mixer writes; scenes name a source's group
// and caption.

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/scene/scene_store.h"

namespace platform {
namespace {

// Checks group volumes at two depths: the gain of a voice in the engine's mix, and the peak of the
// samples rendered from that mix. Tests create playing sources through source(), change the static
// listener or group volumes, and read the effect at once through gainOf() or mixedPeak(), with no
// frame run in between. Because the volumes are static they outlive an engine, and installing
// audio again is what resets them.
struct GroupTest : ::testing::Test {
  Engine engine;
  std::shared_ptr<AudioClip> hum = AudioClip::tone("hum", 1.0f, 100, 0.5f, 8000);

  void SetUp() override {
    installAudio(engine);
    engine.createObject("Ear")->addComponent<AudioListener>();
  }
  void TearDown() override { installAudio(engine); }  // full volumes for the next test
  AudioSource* source(const char* name, AudioGroup g) {
    auto* s = engine.createObject(name)->addComponent<AudioSource>();
    // Without spatial blend distance plays no part, so with the source volume untouched the gain
    // is just listener volume times group volume.
    s->setSpatialBlend(0);
    s->setGroup(g);
    s->setClip(hum);
    s->play();
    return s;
  }
  float gainOf(const AudioSource* s) {
    for (const AudioVoice& v : engine.module<Audio>()->mix())
      if (v.source.get() == s) return v.gain;
    // No real gain is negative, so a source without a voice cannot pass for a silent one.
    return -1;
  }
  // The loudest sample the mixer writes for the frame's mix.
  float mixedPeak() {
    // Starting from an empty list on each call means no mixer state carries over from an earlier
    // measurement.
    std::vector<detail::MixVoice> live;
    detail::syncVoices(live, engine.module<Audio>()->mix());
    // Two channels of 800 samples. At 8000 Hz that is 0.1 s, or ten full cycles of the 100 Hz hum,
    // enough to catch its peak.
    std::vector<float> out(2 * 800, 0.0f);
    detail::mixVoices(live, out.data(), 800, 8000);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
  }
};

TEST_F(GroupTest, EachGroupScalesItsOwnVoicesTimesTheListenerVolume) {
  AudioSource* step = source("Step", AudioGroup::Effects);
  AudioSource* room = source("Room", AudioGroup::Ambience);
  AudioSource* menu = source("Menu", AudioGroup::Interface);
  struct Case {
    float listener, effects, ambience;
    float step, room, menu;
  };
  // In the last case step is 0.5 * 0.4 = 0.2, room is 0.5 * 0 = 0, and menu is 0.5 because the
  // Interface volume is left at 1.
  for (const Case c : {Case{1, 1, 1, 1, 1, 1}, Case{1, 0.5f, 1, 0.5f, 1, 1}, Case{1, 1, 0.3f, 1, 0.3f, 1},
                       Case{0.5f, 0.4f, 0, 0.2f, 0, 0.5f}}) {
    Audio::setListenerVolume(c.listener);
    Audio::setGroupVolume(AudioGroup::Effects, c.effects);
    Audio::setGroupVolume(AudioGroup::Ambience, c.ambience);
    EXPECT_NEAR(gainOf(step), c.step, 1e-6) << c.listener << " " << c.effects << " " << c.ambience;
    EXPECT_NEAR(gainOf(room), c.room, 1e-6) << c.listener << " " << c.effects << " " << c.ambience;
    EXPECT_NEAR(gainOf(menu), c.menu, 1e-6) << c.listener << " " << c.effects << " " << c.ambience;
  }
  Audio::setGroupVolume(AudioGroup::Ambience, 7);
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Ambience), 1) << "held to 0..1";
}

TEST_F(GroupTest, TheMixerWritesTheGroupVolume) {
  source("Room", AudioGroup::Ambience);
  const float full = mixedPeak();
  // The hum was made with amplitude 0.5, so at full volumes the mixer should neither raise nor
  // lower it.
  EXPECT_NEAR(full, 0.5f, 0.01f);
  Audio::setGroupVolume(AudioGroup::Ambience, 0.25f);
  EXPECT_NEAR(mixedPeak(), full * 0.25f, 0.01f);
  Audio::setGroupVolume(AudioGroup::Effects, 0);
  EXPECT_NEAR(mixedPeak(), full * 0.25f, 0.01f) << "another group's volume leaves it alone";
  Audio::setGroupVolume(AudioGroup::Ambience, 0);
  EXPECT_FLOAT_EQ(mixedPeak(), 0);
}

TEST_F(GroupTest, ANewEngineStartsAtFullGroupVolumes) {
  // Set through the fixture's engine but stored statically, so the value is still there when the
  // second engine installs its audio.
  Audio::setGroupVolume(AudioGroup::Effects, 0.1f);
  Engine other;
  installAudio(other);
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Effects), 1);
}

TEST(AudioGroupScene, ScenesSetTheGroupAndTheCaptionsAndEffectsIsTheDefault) {
  Engine engine;
  installAudio(engine);
  auto report = engine.scenes().loadFromJson(nlohmann::json::parse(R"({
    "assets": {"sound": {"beep": {"tone": 440, "length": 0.5}}},
    "objects": [
      {"name": "Room", "components": [{"type": "AudioSource", "clip": "beep", "group": "Ambience"}]},
      {"name": "Door", "components": [{"type": "AudioSource", "clip": "beep", "captionEN": "[A door creaks]",
                                       "captionRU": "[Скрипит дверь]"}]}
    ]
  })"),
                                             "groups");
  ASSERT_TRUE(report.ok()) << report.errors.front();
  auto* room = engine.find("Room")->getComponent<AudioSource>();
  auto* door = engine.find("Door")->getComponent<AudioSource>();
  // Room names a group but no captions and Door the reverse, so each object also shows the default
  // for what it leaves out: Effects and an empty caption.
  EXPECT_EQ(room->group(), AudioGroup::Ambience);
  EXPECT_EQ(door->group(), AudioGroup::Effects);
  EXPECT_EQ(door->captionEN(), "[A door creaks]");
  EXPECT_EQ(door->captionRU(), "[Скрипит дверь]");
  EXPECT_TRUE(room->captionEN().empty());
}

}  // namespace
}  // namespace platform
