// Audio sources in a running engine: playing state in real time, playOnAwake and disabling,
// one-shots, clips at a point, the listener and its volume, roll-off, sounds from scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_store.h"

namespace platform {
namespace {

// Plays silent or generated clips through an engine with a listener at the origin and checks what
// each source reports and what the mix contains. Playback positions move when frames() runs the
// engine, whereas mix() works out gains when asked, so a changed volume or distance shows without
// another frame. The listener volume is static and shared by all engines in the process, which is
// why it is restored after each test. The last test builds its own engine over a temporary content
// folder.
constexpr float kDt = 0.0625f;  // exact in binary: clip ends fall on frame boundaries

struct AudioTest : ::testing::Test {
  Engine engine;
  SceneObject* ear = nullptr;
  // Lasts 16 frames at pitch 1 and 8 frames at pitch 2.
  std::shared_ptr<AudioClip> second = AudioClip::silence("second", 1.0f);

  void SetUp() override {
    installAudio(engine);
    ear = engine.createObject("Camera");
    ear->addComponent<AudioListener>();
  }
  void TearDown() override { Audio::setListenerVolume(1); }
  Audio& audio() { return *engine.module<Audio>(); }
  AudioSource* source(const char* name, Vec3 at = Vec3(0.0f)) {
    SceneObject* o = engine.createObject(name);
    o->setPosition(at);
    return o->addComponent<AudioSource>();
  }
  void frames(int n) { engine.runFrames(n, kDt); }
  // Asks for a new mix on each call and copies the matching voices, so the result reflects the
  // volumes at that moment and may hold the main clip and one-shots together.
  std::vector<AudioVoice> voicesOf(const AudioSource* s) {
    std::vector<AudioVoice> out;
    for (auto& v : audio().mix())
      if (v.source.get() == s) out.push_back(v);
    return out;
  }
};

TEST_F(AudioTest, PlayingStateOverTheClipInRealTimeWithPitch) {
  AudioSource* s = source("Radio");
  s->setClip(second);
  s->setPitch(2);
  s->play();
  engine.time().timeScale = 0;  // sound does not follow the time scale
  // Seven frames at pitch 2 cover 7 * 0.0625 * 2 = 0.875 s; the eighth reaches the end at 1 s and
  // stops the source.
  frames(7);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.875f, 1e-5);
  frames(1);
  EXPECT_FALSE(s->isPlaying());
  s->setLoop(true);
  s->setPitch(1);
  s->play();
  // 24 frames are 1.5 s, so the loop has wrapped once and time() reads 0.5, the position within
  // the clip.
  frames(24);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5f, 1e-4);
}

TEST_F(AudioTest, PlayOnAwakeAndDisabling) {
  SceneObject* o = engine.createObject("Hum");
  // An inactive object lets the clip be set before the source is first enabled; added to an active
  // one, it would wake with no clip to play.
  o->setActive(false);
  auto* s = o->addComponent<AudioSource>();
  s->setClip(second);
  o->setActive(true);  // creation and enable: plays
  EXPECT_TRUE(s->isPlaying());
  // With a one-shot running beside the main clip, the check below covers both kinds of sound.
  s->playOneShot(second);
  s->setEnabled(false);
  EXPECT_FALSE(s->isSounding()) << "a disabled source falls silent";
  LogCapture log(engine.log());
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "disabled"));
  // Cleared before enabling, so that enabling does not start the clip again.
  s->setPlayOnAwake(false);
  s->setEnabled(true);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsAreHeardAtVolumeTimesScaleButDoNotMakeTheSourcePlay) {
  AudioSource* s = source("Monster");
  s->setSpatialBlend(0);
  s->setVolume(0.2f);
  auto strike = AudioClip::silence("strike", 0.3f);
  // The scale is 0.3 / 0.2 = 1.5 and the gain 0.2 * 1.5 = 0.3. The scale stays with the one-shot,
  // so at volume 0.1 it is heard at 0.15.
  s->playOneShot(strike, 0.3f / s->volume());  // heard at 0.3: the scale is not clamped
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isSounding());
  auto v = voicesOf(s);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_TRUE(v[0].oneShot);
  EXPECT_NEAR(v[0].gain, 0.3f, 1e-5);
  // The main clip plays beside it; "play unless playing" is not held up by the one-shot.
  s->setClip(second);
  s->setLoop(true);
  if (!s->isPlaying()) s->play();
  EXPECT_EQ(voicesOf(s).size(), 2u);
  // One-shots follow later volume changes.
  s->setVolume(0.1f);
  for (auto& x : voicesOf(s))
    if (x.oneShot) {
      EXPECT_NEAR(x.gain, 0.15f, 1e-5);
    }
  // Five frames are 0.3125 s, just past the 0.3 s strike, while the looping main clip remains.
  frames(5);
  EXPECT_EQ(voicesOf(s).size(), 1u) << "the one-shot ended after 0.3 s";
}

TEST_F(AudioTest, ClipAtPointMakesATemporaryObjectThatRemovesItself) {
  auto death = AudioClip::silence("death", 0.5f);
  AudioSource* s = AudioSource::playClipAtPoint(engine, death, {3, 0, 4}, 0.8f);
  ASSERT_TRUE(s);
  // The object is going to remove itself, so its end is observed through this reference and not
  // through s, which must not be used after that.
  ObjectRef temp(&s->object());
  EXPECT_EQ(temp->name(), "One shot audio");
  EXPECT_EQ(temp->position(), Vec3(3, 0, 4));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->spatialBlend(), 1);
  // 5 m from the listener, logarithmic from 1 m: a fifth of 0.8.
  ASSERT_EQ(voicesOf(s).size(), 1u);
  EXPECT_NEAR(voicesOf(s)[0].gain, 0.16f, 1e-5);
  // The 0.5 s clip takes eight frames; after seven the object must still exist.
  frames(7);
  EXPECT_TRUE(temp);
  frames(1);
  EXPECT_FALSE(temp) << "removed at the end of the frame its clip ended";
  EXPECT_EQ(AudioSource::playClipAtPoint(engine, nullptr, {}, 1), nullptr);
}

TEST_F(AudioTest, ListenerVolumeScalesEveryVoice) {
  AudioSource* s = source("Music");
  s->setSpatialBlend(0);
  s->setVolume(0.5f);
  s->setClip(second);
  s->play();
  Audio::setListenerVolume(0.4f);
  // 0.5 source volume * 0.4 listener volume.
  EXPECT_NEAR(voicesOf(s)[0].gain, 0.2f, 1e-5);
  Audio::setListenerVolume(-1);
  EXPECT_FLOAT_EQ(Audio::listenerVolume(), 0);
  EXPECT_NEAR(voicesOf(s)[0].gain, 0, 1e-6);
  Audio::setListenerVolume(3);
  EXPECT_FLOAT_EQ(Audio::listenerVolume(), 1);
  // A new engine's audio starts at full volume.
  Audio::setListenerVolume(0.1f);
  // Installing audio in a second engine resets the static volume, for the first engine too.
  Engine other;
  installAudio(other);
  EXPECT_FLOAT_EQ(Audio::listenerVolume(), 1);
}

TEST_F(AudioTest, RollOffAndSpatialBlendByDistanceToTheListener) {
  struct Case {
    AudioRolloff mode;
    float distance;
    float blend;
    float gain;
  };
  // Minimum distance is 1 and maximum 10. Linear at 5.5 gives (10 - 5.5) / 9 = 0.5 and is 0 beyond
  // 10. Blend mixes that with the full gain: at 12 m and blend 0.25 it is 0.25 * 0 + 0.75 * 1 =
  // 0.75. Logarithmic at 2 m is 1 / 2.
  const Case cases[] = {
      {AudioRolloff::Linear, 5.5f, 1, 0.5f},  {AudioRolloff::Linear, 12, 1, 0},
      {AudioRolloff::Linear, 12, 0, 1},        {AudioRolloff::Linear, 12, 0.25f, 0.75f},
      {AudioRolloff::Logarithmic, 2, 1, 0.5f},
  };
  // Listener and sources share the height 1, so the distance is simply the source's x.
  ear->setPosition({0, 1, 0});
  int i = 0;
  for (auto& c : cases) {
    AudioSource* s = source((std::string("S") + std::to_string(i++)).c_str(), {c.distance, 1, 0});
    s->setRolloffMode(c.mode);
    s->setMinDistance(1);
    s->setMaxDistance(10);
    s->setSpatialBlend(c.blend);
    // gainOf() is asked directly, as these sources have no clip and so no voice in the mix.
    EXPECT_NEAR(audio().gainOf(*s), c.gain, 1e-5) << "distance " << c.distance << " blend " << c.blend;
  }
  // The listener's right is +x: the source sits on the right.
  AudioSource* s = source("Right", {4, 1, 0});
  s->setClip(second);
  s->play();
  EXPECT_NEAR(voicesOf(s)[0].pan, 1, 1e-5);
  // Without a listener nothing is audible, but the state goes on.
  ear->setActive(false);
  EXPECT_FLOAT_EQ(voicesOf(s)[0].gain, 0);
  frames(2);
  EXPECT_NEAR(s->time(), 0.125f, 1e-5);
}

TEST_F(AudioTest, ChangingTheClipStopsItAndSeekingSetsWherePlayStarts) {
  AudioSource* s = source("Door");
  auto forward = AudioClip::silence("forward", 3);
  auto reverse = AudioClip::silence("reverse", 3);
  s->setClip(forward);
  s->play();
  frames(16);
  EXPECT_NEAR(s->time(), 1, 1e-5);
  s->setClip(reverse);
  EXPECT_FALSE(s->isPlaying());
  // The mirrored position in a clip of the same length: 1 s into forward corresponds to 2 s into
  // reverse. A time set while stopped is kept by play().
  s->setTime(3 - 1.0f);
  s->play();
  EXPECT_NEAR(s->time(), 2, 1e-4);
  EXPECT_TRUE(s->isPlaying());
  s->pause();
  frames(5);
  EXPECT_NEAR(s->time(), 2, 1e-4);
  s->play();
  // Time stood still at 2 during the five paused frames, so two more frames give 2.125.
  frames(2);
  EXPECT_NEAR(s->time(), 2.125f, 1e-5) << "play after pause resumes";
}

TEST_F(AudioTest, TheBackEndGetsTheMixEveryFrame) {
  AudioSource* s = source("Drip");
  s->setClip(second);
  s->play();
  frames(3);
  auto* null = dynamic_cast<NullAudioBackend*>(&audio().backend());
  ASSERT_TRUE(null);
  EXPECT_EQ(null->framesPresented(), 3);
  ASSERT_EQ(null->lastMix().size(), 1u);
  EXPECT_EQ(null->lastMix()[0].clip, second);
  // Three whole frames, so the mix is handed over after the frame's time has been added.
  EXPECT_NEAR(null->lastMix()[0].time, 0.1875f, 1e-5);
}

TEST(AudioScene, SourcesAndSoundsFromSceneFilesAndTheSoundsFolder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "cogmarch-audio-test";
  fs::create_directories(dir / "assets" / "sounds");
  {
    // The streams are temporaries that close at the end of their statements, so both files are
    // complete on disk before the engine looks for them.
    std::ofstream(dir / "assets" / "sounds" / "drone.json") << R"({"tone": 110, "length": 4})";
    auto wav = AudioClip::tone("click", 0.25f, 1000, 0.5f, 8000)->toWav();
    std::ofstream(dir / "assets" / "sounds" / "click.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  EngineConfig cfg;
  cfg.contentDir = dir.string();
  Engine engine(cfg);
  installAudio(engine);
  // "beep" is defined inside the scene, while "drone" is found in the sounds folder by its file
  // name without the extension.
  auto report = engine.scenes().loadFromJson(nlohmann::json::parse(R"({
    "assets": {"sound": {"beep": {"tone": 440, "length": 0.5}}},
    "objects": [
      {"name": "Alarm", "components": [{"type": "AudioSource", "clip": "beep", "loop": true, "volume": 0.7,
                                        "rolloffMode": "Linear", "maxDistance": 10}]},
      {"name": "Hum", "components": [{"type": "AudioSource", "clip": "drone", "playOnAwake": false}]}
    ]
  })"),
                                                 "sounds");
  ASSERT_TRUE(report.ok()) << report.errors.front();
  auto* alarm = engine.find("Alarm")->getComponent<AudioSource>();
  EXPECT_TRUE(alarm->isPlaying());
  EXPECT_TRUE(alarm->loop());
  EXPECT_FLOAT_EQ(alarm->volume(), 0.7f);
  EXPECT_EQ(alarm->rolloffMode(), AudioRolloff::Linear);
  auto* hum = engine.find("Hum")->getComponent<AudioSource>();
  EXPECT_FALSE(hum->isPlaying());
  ASSERT_TRUE(hum->clip());
  EXPECT_FLOAT_EQ(hum->clip()->length(), 4);
  auto click = engine.assets().get<AudioClip>("click");
  ASSERT_TRUE(click);
  // The rate given to tone() has to survive being written to and read back from the WAV file.
  EXPECT_EQ(click->frequency(), 8000);
  EXPECT_FLOAT_EQ(click->length(), 0.25f);
  EXPECT_FALSE(engine.assets().get<AudioClip>("absent"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
