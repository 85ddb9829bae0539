// A source's playback state on its own: over a clip's length with pitch and loop, pausing,
// seeking, one-shots; the roll-off curves; sounds generated and read from WAV; the mixer.

#include <gtest/gtest.h>

#include "platform/audio/mixer.h"
#include "platform/audio/playback.h"

namespace platform {
namespace {

constexpr float kStep = 0.125f;  // exact in binary: sums of steps carry no rounding

// Steps until the clip stops; returns the seconds it played (capped).
float playedFor(AudioPlayback& p, float pitch, bool loop, float cap = 20) {
  float t = 0;
  // The cap ends the wait for a clip that keeps looping. The result is a whole number of steps, so
  // a caller that compares it within kStep / 2 accepts just one step count.
  while (p.isPlaying() && t < cap) {
    p.advance(kStep, pitch, loop);
    t += kStep;
  }
  return t;
}

TEST(AudioPlaybackTest, PlaysForItsLengthDividedByPitch) {
  auto clip = AudioClip::silence("hum", 2.0f);
  struct Case {
    float pitch;
    float seconds;
  };
  // Each step moves the clip by kStep * pitch. At pitch 2 that is 0.25 s of clip a step, so the 2
  // s clip ends after 8 steps, or 1 s; at 0.5 it takes 32 steps, or 4 s.
  for (Case c : {Case{1, 2.0f}, Case{2, 1.0f}, Case{0.5f, 4.0f}}) {
    AudioPlayback p;
    p.play(clip);
    EXPECT_NEAR(playedFor(p, c.pitch, false), c.seconds, kStep / 2) << "pitch " << c.pitch;
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FLOAT_EQ(p.time(), 0) << "a finished clip reads time 0";
  }
}

TEST(AudioPlaybackTest, LoopWrapsAndTurningLoopOffLetsThePassFinish) {
  auto clip = AudioClip::silence("wind", 1.0f);
  AudioPlayback p;
  p.play(clip);
  // 20 steps make 2.5 s: two whole passes of the 1 s clip and half of a third. With loop off, the
  // remaining half then plays out in 4 steps.
  for (int i = 0; i < 20; ++i) p.advance(kStep, 1, true);
  EXPECT_TRUE(p.isPlaying());
  EXPECT_NEAR(p.time(), 0.5f, 1e-4);
  EXPECT_NEAR(playedFor(p, 1, false), 0.5f, kStep / 2);
}

TEST(AudioPlaybackTest, PlayRestartsPauseHoldsSeekSetsTheStart) {
  auto clip = AudioClip::silence("door", 3.0f);
  AudioPlayback p;
  p.play(clip);
  p.advance(1, 1, false);
  // Taken before the restart, because the second play must hand out a different id.
  uint64_t first = p.voiceId();
  p.play(clip);  // playing already: from the start again
  EXPECT_FLOAT_EQ(p.time(), 0);
  EXPECT_NE(p.voiceId(), first);

  p.advance(1, 1, false);
  p.pause();
  EXPECT_FALSE(p.isPlaying());
  // Time passed to a paused source must not move it: the position stays at the 1 s reached before
  // the pause.
  p.advance(1, 1, false);
  EXPECT_FLOAT_EQ(p.time(), 1);
  // The same call that restarted a playing clip above continues a paused one.
  p.play(clip);  // resumes where it was
  EXPECT_TRUE(p.isPlaying());
  EXPECT_FLOAT_EQ(p.time(), 1);
  p.pause();
  p.unPause();
  EXPECT_TRUE(p.isPlaying());

  p.stop();
  // A seek on a stopped source is kept, and the next play begins there instead of at 0.
  p.setTime(2.5f, clip->length());
  p.play(clip);  // from the time set
  EXPECT_FLOAT_EQ(p.time(), 2.5f);
  p.setTime(9, clip->length());
  EXPECT_FLOAT_EQ(p.time(), 3) << "seeks are clamped into the clip";
  EXPECT_FALSE(p.play(nullptr));
}

TEST(AudioPlaybackTest, OneShotsSoundOnTopAndDoNotCountAsPlaying) {
  auto loop = AudioClip::silence("idle", 1.0f);
  auto blow = AudioClip::silence("blow", 0.5f);
  AudioPlayback p;
  // No clip has been played yet, so the one-shot alone must make isSounding true while isPlaying
  // stays false.
  p.playOneShot(blow, 1.5f);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_TRUE(p.isSounding());
  p.play(loop);
  // The same clip again is a second entry with its own volume scale; it neither replaces nor
  // restarts the first.
  p.playOneShot(blow, 1);
  EXPECT_EQ(p.oneShots().size(), 2u);
  EXPECT_FLOAT_EQ(p.oneShots()[0].volumeScale, 1.5f);
  p.advance(0.25f, 1, true);
  p.pause();
  // One second would finish both half-second one-shots if the pause did not hold them at 0.25 s.
  p.advance(1, 1, true);
  EXPECT_EQ(p.oneShots().size(), 2u) << "pause holds the one-shots too";
  p.unPause();
  p.advance(0.125f, 2, true);  // pitch applies to one-shots: 0.25 + 0.25 reaches the end
  EXPECT_TRUE(p.oneShots().empty());
  EXPECT_TRUE(p.isPlaying());
  // The earlier one-shots have ended, so a new one is needed to show that stop clears them along
  // with the looping clip.
  p.playOneShot(blow, 1);
  p.stop();
  EXPECT_FALSE(p.isSounding()) << "stop ends the one-shots";
}

TEST(AudioPlaybackTest, StopClipKeepsOneShots) {
  AudioPlayback p;
  p.play(AudioClip::silence("a", 1));
  p.playOneShot(AudioClip::silence("b", 1), 1);
  // Ends the main clip alone, where stop in the test above also ends the one-shots.
  p.stopClip();
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.oneShots().size(), 1u);
}

TEST(AudioRolloffTest, LinearAndLogarithmicCurves) {
  struct Case {
    AudioRolloff mode;
    float distance;
    float gain;
  };
  // The minimum distance is 1 and the maximum 10. Linear at 5.5 is (10 - 5.5) / (10 - 1) = 0.5 and
  // reaches 0 at 10; logarithmic is the minimum over the distance, so 1 / 4 = 0.25 at 4.
  const Case cases[] = {
      {AudioRolloff::Linear, 0.5f, 1},     {AudioRolloff::Linear, 1, 1},    {AudioRolloff::Linear, 5.5f, 0.5f},
      {AudioRolloff::Linear, 10, 0},       {AudioRolloff::Linear, 50, 0},   {AudioRolloff::Logarithmic, 1, 1},
      {AudioRolloff::Logarithmic, 4, 0.25f}, {AudioRolloff::Logarithmic, 10, 0.1f},
      {AudioRolloff::Logarithmic, 40, 0.1f},  // held at its value at the maximum distance
  };
  for (auto& c : cases)
    EXPECT_NEAR(rolloffGain(c.mode, 1, 10, c.distance), c.gain, 1e-5)
        << (c.mode == AudioRolloff::Linear ? "linear" : "log") << " at " << c.distance;
}

TEST(AudioClipTest, GeneratedSoundsHaveTheirLength) {
  auto t = AudioClip::tone("beep", 0.5f, 220.5f, 0.5f, 22050);
  EXPECT_EQ(t->samples(), 11025);
  EXPECT_FLOAT_EQ(t->length(), 0.5f);
  // One period is 22050 / 220.5 = 100 frames, so frame 25 is the crest and equals the amplitude.
  EXPECT_NEAR(t->sample(25, 0), 0.5f, 1e-3);  // a quarter period of 220.5 Hz at 22050 Hz
  auto n1 = AudioClip::noise("n", 0.1f, 0.5f, 7);
  auto n2 = AudioClip::noise("n", 0.1f, 0.5f, 7);
  EXPECT_EQ(n1->data(), n2->data()) << "noise is repeatable from its seed";
  auto s = AudioClip::silence("gap", 2, 8000);
  EXPECT_FALSE(s->hasData());
  EXPECT_FLOAT_EQ(s->length(), 2);
  // Silence carries a length and a rate but no sample data, so reading a frame has to answer 0
  // without a buffer behind it.
  EXPECT_FLOAT_EQ(s->sample(10, 0), 0);
}

TEST(AudioClipTest, WavRoundTripAndBadFiles) {
  // Interleaved left and right: six values in two channels are three frames, which is what
  // samples() counts. Both ends of the range, 1 and -1, are in the list.
  std::vector<float> d = {0, 0.5f, -0.5f, 1, 0.25f, -1};
  auto c = AudioClip::fromSamples("st", 2, 8000, d);
  std::string err;
  auto back = AudioClip::parseWav("st", c->toWav(), err);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->frequency(), 8000);
  EXPECT_EQ(back->samples(), 3);
  for (size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(back->data()[i], d[i], 1e-4);

  // An 8-bit mono file written by hand.
  std::vector<uint8_t> w8 = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                             1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0,
                             'd', 'a', 't', 'a', 3, 0, 0, 0, 128, 255, 0};
  // 8-bit samples are unsigned with 128 as the zero line: 255 reads as (255 - 128) / 128 = 127 /
  // 128, and 0 as -1.
  auto m = AudioClip::parseWav("m", w8, err);
  ASSERT_TRUE(m) << err;
  EXPECT_EQ(m->samples(), 3);
  EXPECT_NEAR(m->sample(1, 0), 127 / 128.0f, 1e-5);
  EXPECT_NEAR(m->sample(2, 0), -1, 1e-5);

  std::vector<uint8_t> notWav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
  EXPECT_FALSE(AudioClip::parseWav("x", notWav, err));
  EXPECT_NE(err.find("not a RIFF WAVE"), std::string::npos);
  auto adpcm = w8;
  // Byte 20 is the low byte of the format tag, after the 12-byte RIFF header and the 8-byte head
  // of the fmt chunk.
  adpcm[20] = 2;  // format 2 (ADPCM)
  EXPECT_FALSE(AudioClip::parseWav("x", adpcm, err));
  EXPECT_NE(err.find("unsupported sample format"), std::string::npos);
  // The first 36 bytes are the RIFF header (12) and the whole fmt chunk (8 + 16), so the file ends
  // just before its data chunk.
  std::vector<uint8_t> noData(w8.begin(), w8.begin() + 36);
  EXPECT_FALSE(AudioClip::parseWav("x", noData, err));
  EXPECT_NE(err.find("no data chunk"), std::string::npos);
}

TEST(AudioClipTest, Descriptions) {
  std::string err;
  auto t = AudioClip::fromJson("t", {{"tone", 220}, {"length", 0.25}, {"frequency", 8000}}, "", err);
  ASSERT_TRUE(t) << err;
  EXPECT_EQ(t->samples(), 2000);
  auto s = AudioClip::fromJson("s", {{"length", 3}}, "", err);
  ASSERT_TRUE(s) << err;
  EXPECT_FLOAT_EQ(s->length(), 3);
  EXPECT_FALSE(AudioClip::fromJson("bad", nlohmann::json::object(), "", err));
  EXPECT_NE(err.find("sound \"bad\""), std::string::npos);
  EXPECT_FALSE(AudioClip::fromJson("w", {{"wav", "missing-file.wav"}}, "/nonexistent", err));
  EXPECT_NE(err.find("cannot read"), std::string::npos);
}

TEST(AudioMixerTest, VoicesFollowTheMixWithGainPanAndPitch) {
  // A constant signal makes the arithmetic plain.
  auto dc = AudioClip::fromSamples("dc", 1, 100, std::vector<float>(100, 0.5f));
  std::vector<detail::MixVoice> live;
  AudioVoice v;
  v.id = 42;
  v.clip = dc;
  v.gain = 0.8f;
  v.pan = 0.5f;  // towards the right: the left side drops to half
  v.time = 0.5f;
  detail::syncVoices(live, {v});
  ASSERT_EQ(live.size(), 1u);
  // The clip has 100 frames a second, so time 0.5 puts the cursor at frame 50. Mixing 10 frames at
  // the same rate later moves it to 60.
  EXPECT_DOUBLE_EQ(live[0].cursor, 50);
  std::vector<float> out(2 * 10, 0.0f);
  detail::mixVoices(live, out.data(), 10, 100);
  EXPECT_NEAR(out[0], 0.5f * 0.8f * 0.5f, 1e-6);
  EXPECT_NEAR(out[1], 0.5f * 0.8f, 1e-6);
  EXPECT_DOUBLE_EQ(live[0].cursor, 60);

  // Pitch 2 reads twice as fast; the end of a clip that does not loop ends the voice.
  v.pitch = 2;
  // Matches the cursor, already at frame 60. From there 40 frames remain, which pitch 2 uses up in
  // 20 output frames: 19 is the last that sounds and 20 the first silent one.
  v.time = 0.6f;
  detail::syncVoices(live, {v});
  std::vector<float> more(2 * 30, 0.0f);
  detail::mixVoices(live, more.data(), 30, 100);
  EXPECT_TRUE(live[0].done);
  EXPECT_NEAR(more[2 * 19 + 1], 0.4f, 1e-6);
  EXPECT_FLOAT_EQ(more[2 * 20 + 1], 0) << "silence after the end";

  // A voice that leaves the mix is dropped; loud voices are clamped.
  detail::syncVoices(live, {});
  EXPECT_TRUE(live.empty());
  AudioVoice loud = v;
  // A new id makes this a fresh voice. Its signal would be 0.5 * 5 = 2.5, well past the limit of
  // 1.
  loud.id = 7;
  loud.gain = 5;
  loud.pan = 0;
  loud.time = 0;
  detail::syncVoices(live, {loud});
  std::vector<float> clip(2, 0.0f);
  detail::mixVoices(live, clip.data(), 1, 100);
  EXPECT_FLOAT_EQ(clip[0], 1);
}

}  // namespace
}  // namespace platform
