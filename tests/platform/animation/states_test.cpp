// The animation state model on its own: cross-fade weights over time, queued plays,
// a Once clip's end, wrap modes, layers, synchronised layers and events.

#include <gtest/gtest.h>

#include <map>

#include "platform/animation/states.h"

namespace platform {
namespace {

// Steps an AnimationPlayer through simulated time and compares weights, clip times and play flags
// with values worked out by hand. The fixture registers three clips, a test issues plays, fades or
// queue entries, and run() then alternates advance(), which moves time, with finishStep(), which
// stops states that have ended. Queries between the two calls therefore still see the last pose.
// The layer, event, curve and JSON tests at the end do without the fixture and build their own
// input. At 1/16 s a step, a 0.5 s clip ends after exactly 8 steps.
constexpr float kStep = 0.0625f;  // exact in binary: ends fall on step boundaries

std::shared_ptr<AnimationClip> clipOf(const std::string& name, float length, WrapMode wrap = WrapMode::Default) {
  return std::make_shared<AnimationClip>(name, length, wrap);
}

// A player with "idle" (2 s loop), "walk" (1 s loop) and "hit" (0.5 s once).
class PlayerTest : public ::testing::Test {
protected:
  // The order of registration is the order of blendWeights(): 0 is idle, 1 is walk, 2 is hit. A
  // clip inserted between them would shift the indices in BlendWeightsFollowTheStates.
  PlayerTest() {
    p.add(clipOf("idle", 2, WrapMode::Loop), "idle");
    p.add(clipOf("walk", 1, WrapMode::Loop), "walk");
    p.add(clipOf("hit", 0.5f, WrapMode::Once), "hit");
  }
  // Rounds to whole steps, so a time that is no multiple of 1/16 s is not run exactly: 0.3 s is
  // 4.8 steps and becomes 5, or 0.3125 s, while 0.2 s becomes 3 steps, or 0.1875 s.
  void run(float seconds) {
    int n = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < n; ++i) {
      p.advance(kStep);
      p.finishStep();
    }
  }
  // The result of find() is used unchecked, so the name must be one that the constructor
  // registered.
  float w(const char* n) { return p.find(n)->weight(); }
  AnimationPlayer p;
};

TEST_F(PlayerTest, CrossFadeMovesWeightsLinearlyAndStopsTheOldState) {
  p.play("idle");
  ASSERT_TRUE(p.crossFade("walk", 0.5f));
  // The fade has been set up but no time has passed, so walk counts as playing at weight 0.
  EXPECT_FLOAT_EQ(w("walk"), 0);
  EXPECT_TRUE(p.isPlaying("walk"));
  run(0.25f);
  // Four of the fade's eight steps have run, each moving both weights by 1/8.
  EXPECT_NEAR(w("walk"), 0.5f, 1e-4);
  EXPECT_NEAR(w("idle"), 0.5f, 1e-4);
  EXPECT_TRUE(p.isPlaying("idle")) << "a state fading out plays until its weight is 0";
  run(0.25f);
  EXPECT_NEAR(w("walk"), 1, 1e-4);
  EXPECT_FALSE(p.isPlaying("idle"));
  // Stopping also rewinds: idle had run for 0.5 s before its weight reached 0.
  EXPECT_FLOAT_EQ(p.find("idle")->time(), 0);
}

TEST_F(PlayerTest, RepeatedCrossFadeContinuesAPlayingStateButRestartsAnEndedOnce) {
  p.crossFade("walk", 0.3f);
  // Ten steps, 0.625 s, are well past the 0.3 s fade, so walk is at full weight before the
  // repeated calls start.
  run(0.6f);
  float t = p.find("walk")->time();
  // Called every frame, as the creatures do: the state keeps its time and weight.
  for (int i = 0; i < 10; ++i) {
    p.crossFade("walk", 0.3f);
    p.advance(kStep);
    p.finishStep();
  }
  // The expected time is 0.625 + 0.625 = 1.25 s, beyond the 1 s clip: time() of a looping state
  // counts on and is not wrapped.
  EXPECT_NEAR(p.find("walk")->time(), t + 10 * kStep, 1e-4);
  EXPECT_FLOAT_EQ(w("walk"), 1);

  p.crossFade("hit", 0.1f);
  // Long enough for the 0.5 s hit to finish, so the next call meets an ended state and not a
  // playing one.
  run(1.0f);
  EXPECT_FALSE(p.isPlaying("hit"));
  p.crossFade("hit", 0.1f);
  EXPECT_TRUE(p.isPlaying("hit"));
  EXPECT_FLOAT_EQ(p.find("hit")->time(), 0);
  EXPECT_FLOAT_EQ(w("hit"), 0) << "an ended state fades in again from nothing";
}

TEST_F(PlayerTest, CrossFadeBackToAFadingStateReversesItsFade) {
  p.play("idle");
  p.crossFade("walk", 0.5f);
  run(0.25f);
  p.crossFade("idle", 0.5f);
  run(0.125f);
  // The fade runs at 1/0.5 = 2 per second from the weight reached so far: 0.5 + 0.125 * 2 = 0.75.
  // It does not stretch the remaining half over the whole 0.5 s, which would give 0.625 here.
  EXPECT_NEAR(w("idle"), 0.75f, 1e-4);
  EXPECT_NEAR(w("walk"), 0.25f, 1e-4);
  run(0.5f);
  EXPECT_TRUE(p.isPlaying("idle"));
  EXPECT_FALSE(p.isPlaying("walk"));
}

TEST_F(PlayerTest, OnceStateStopsAtItsEndAndReadsTimeZero) {
  p.play("hit");
  // Seven steps, one short of the end at 0.5 s.
  run(0.4375f);
  EXPECT_TRUE(p.isPlaying("hit"));
  EXPECT_NEAR(p.find("hit")->time(), 0.4375f, 1e-5);
  // The step that reaches the end still shows the final pose, then the state stops.
  p.advance(kStep);
  EXPECT_FLOAT_EQ(p.find("hit")->clipTime(), 0.5f);
  p.finishStep();
  EXPECT_FALSE(p.isPlaying("hit"));
  EXPECT_FLOAT_EQ(p.find("hit")->time(), 0);
  EXPECT_FLOAT_EQ(p.find("hit")->weight(), 0);
  // An unknown name is an ordinary false result for both calls.
  EXPECT_FALSE(p.isPlaying("nothing-of-that-name"));
  EXPECT_FALSE(p.play("nothing-of-that-name"));
}

TEST_F(PlayerTest, BackwardOnceStateEndsAtTimeZero) {
  AnimationState* hit = p.find("hit");
  hit->setSpeed(-1);
  // Normalised time 1 is 0.5 s in this clip. A backward state ends at 0, so it has to be moved to
  // the far end before it has anything to play.
  hit->setNormalizedTime(1);
  hit->setWeight(1);
  hit->setEnabled(true);  // enabling alone makes it play
  run(0.25f);
  EXPECT_NEAR(hit->time(), 0.25f, 1e-4);
  // Five steps cover 0.3125 s, more than the 0.25 s left before time 0.
  run(0.3f);
  EXPECT_FALSE(p.isPlaying("hit"));
  // Playing a backward state that is not playing starts it from its end.
  p.play("hit");
  EXPECT_FLOAT_EQ(p.find("hit")->time(), 0.5f);
}

TEST_F(PlayerTest, WrapModes) {
  struct Case {
    WrapMode mode;
    float time;
    float clipTime;
  };
  // All times refer to the 2 s idle clip. Loop takes the remainder, so -0.25 becomes 1.75.
  // PingPong has a 4 s period: 2.5 is on the way back at 4 - 2.5 = 1.5, and 4.5 is 0.5 into the
  // next pass. ClampForever holds 7 at 2 and -1 at 0, while Once leaves a time inside the clip as
  // it is.
  const Case cases[] = {
      {WrapMode::Loop, 2.5f, 0.5f},        {WrapMode::Loop, -0.25f, 1.75f},
      {WrapMode::PingPong, 2.5f, 1.5f},    {WrapMode::PingPong, 4.5f, 0.5f},
      {WrapMode::ClampForever, 7, 2},      {WrapMode::Once, 1.25f, 1.25f},
      {WrapMode::ClampForever, -1, 0},
  };
  for (auto& c : cases) {
    // One state serves all cases, since clipTime() follows from the mode and time just set,
    // without a step in between.
    AnimationState* s = p.find("idle");
    s->setWrapMode(c.mode);
    s->setTime(c.time);
    EXPECT_FLOAT_EQ(s->clipTime(), c.clipTime) << wrapModeName(c.mode) << " at " << c.time;
  }
  // ClampForever keeps playing past the end; Default falls back to the component's mode.
  p.find("hit")->setWrapMode(WrapMode::ClampForever);
  p.play("hit");
  run(2);
  EXPECT_TRUE(p.isPlaying("hit"));
  EXPECT_FLOAT_EQ(p.find("hit")->clipTime(), 0.5f);
  p.find("hit")->setWrapMode(WrapMode::Default);
  EXPECT_EQ(p.find("hit")->effectiveWrapMode(), WrapMode::Once);
  // The hit clip itself is Once, yet changing the player's default is enough to turn the result to
  // Loop. A state set to Default thus resolves to the player's mode, not to the clip's.
  p.setDefaultWrapMode(WrapMode::Loop);
  EXPECT_EQ(p.find("hit")->effectiveWrapMode(), WrapMode::Loop);
  // This overwrites the states' own modes: walk was registered as Loop.
  p.setWrapModeOfAll(WrapMode::PingPong);
  EXPECT_EQ(p.find("walk")->wrapMode(), WrapMode::PingPong);
}

TEST_F(PlayerTest, PlayContinuesAPlayingStateAndStopsOthersByLayer) {
  // idle and walk stay together on their original layer, so they replace each other while hit is
  // apart from both.
  p.find("hit")->setLayer(2);
  p.play("idle");
  p.play("hit");
  run(0.2f);
  EXPECT_TRUE(p.isPlaying("idle")) << "another layer is left alone";
  p.play("walk");
  EXPECT_FALSE(p.isPlaying("idle"));
  EXPECT_TRUE(p.isPlaying("hit"));
  // Hit has now run 3 + 2 steps, 0.3125 s of its 0.5 s. It must still be playing here, or the
  // StopAll check below would pass because the clip had ended.
  run(0.1f);
  float t = p.find("walk")->time();
  p.play("walk");
  EXPECT_FLOAT_EQ(p.find("walk")->time(), t);
  p.play("idle", PlayMode::StopAll);
  EXPECT_FALSE(p.isPlaying("hit"));
  EXPECT_FALSE(p.isPlaying("walk"));
  p.stop();
  EXPECT_FALSE(p.isPlaying());
}

TEST_F(PlayerTest, QueuedPlayStartsWhenTheOnceStateEnds) {
  p.play("hit");
  ASSERT_TRUE(p.playQueued("idle"));
  EXPECT_FALSE(p.isPlaying("idle"));
  run(0.4375f);
  EXPECT_FALSE(p.isPlaying("idle"));
  // The step that ends hit also starts idle, so there is no step without a playing state. A plain
  // queued play has no fade and begins at weight 1.
  run(kStep);
  EXPECT_TRUE(p.isPlaying("idle"));
  EXPECT_FALSE(p.isPlaying("hit"));
  EXPECT_FLOAT_EQ(w("idle"), 1);
  EXPECT_EQ(p.queuedCount(), 0u);
}

TEST_F(PlayerTest, QueuedCrossFadeBeginsSoItCompletesAsTheOnceStateEnds) {
  p.play("hit");
  p.crossFadeQueued("walk", 0.25f);
  run(0.1875f);  // 0.3125 s left of the hit: too early
  EXPECT_FALSE(p.isPlaying("walk"));
  run(kStep);  // 0.25 s left: the fade begins
  EXPECT_TRUE(p.isPlaying("walk"));
  // The fade began at weight 0 at the end of the previous step, so two of its four steps have now
  // run.
  run(0.125f);
  EXPECT_NEAR(w("walk"), 0.5f, 1e-4);
  EXPECT_NEAR(w("hit"), 0.5f, 1e-4);
  run(0.125f);
  EXPECT_FALSE(p.isPlaying("hit"));
  EXPECT_NEAR(w("walk"), 1, 1e-4);
}

TEST_F(PlayerTest, QueueWaitsForLoopsAndIsServedInOrder) {
  p.play("idle");
  p.playQueued("hit");
  p.crossFadeQueued("walk", 0.1f);
  run(3);
  EXPECT_TRUE(p.isPlaying("idle")) << "a loop never finishes by itself";
  EXPECT_FALSE(p.isPlaying("hit"));
  p.stop("idle");
  run(kStep);
  EXPECT_TRUE(p.isPlaying("hit"));
  EXPECT_FALSE(p.isPlaying("walk")) << "the second entry waits for the first";
  // Walk may start once no more than its 0.1 s fade is left of hit, which happens within this run.
  run(0.5f);
  EXPECT_TRUE(p.isPlaying("walk"));
  // Nothing playing: a queued play starts in the call itself; PlayNow does not wait.
  p.stop();
  p.playQueued("idle");
  EXPECT_TRUE(p.isPlaying("idle"));
  p.playQueued("walk", QueueMode::PlayNow);
  EXPECT_TRUE(p.isPlaying("walk"));
  EXPECT_FALSE(p.isPlaying("idle"));
}

TEST_F(PlayerTest, StoppingAQueuedStateDropsItFromTheQueue) {
  p.play("hit");
  p.playQueued("idle");
  // Idle is not playing yet, so the call has just the queue entry to act on. The run that follows
  // passes the end of hit, where idle would have started.
  p.stop("idle");
  run(1);
  EXPECT_FALSE(p.isPlaying("idle"));
}

TEST(LayerWeights, HigherLayersTakeWeightFirst) {
  using detail::LayerWeightInput;
  struct Case {
    const char* what;
    std::vector<LayerWeightInput> in;
    std::vector<float> out;
    float rest;
  };
  // Inputs are layer, weight and an additive flag; outputs keep the input order. In the split case
  // layer 2 takes 0.5 of the whole, and the two states below each take 0.5 of the remaining 0.5,
  // so 0.25 each and nothing for the rest pose. Weights 1 and 3 in one layer add up to 4 and are
  // divided by it.
  const Case cases[] = {
      {"one full state", {{0, 1}}, {1}, 0},
      {"half a state leaves half to the rest pose", {{0, 0.5f}}, {0.5f}, 0.5f},
      {"a full upper layer hides the lower", {{0, 1}, {1, 1}}, {0, 1}, 0},
      {"a partial upper layer leaves the rest below", {{0, 1}, {1, 0.25f}}, {0.75f, 0.25f}, 0},
      {"weights above 1 in a layer are normalised", {{0, 1}, {0, 3}}, {0.25f, 0.75f}, 0},
      {"lower layers split what is left", {{0, 0.5f}, {0, 0.5f}, {2, 0.5f}}, {0.25f, 0.25f, 0.5f}, 0},
      {"additive states take no share", {{0, 1}, {4, 0.6f, true}}, {1, 0.6f}, 0},
      {"nothing", {{0, 0}}, {0}, 1},
  };
  for (auto& c : cases) {
    // -1 is no possible share, so a rest value that was never written fails the check.
    float rest = -1;
    auto out = detail::distributeLayerWeights(c.in, &rest);
    ASSERT_EQ(out.size(), c.out.size()) << c.what;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.out[i], 1e-5) << c.what << " [" << i << "]";
    EXPECT_NEAR(rest, c.rest, 1e-5) << c.what;
  }
}

TEST_F(PlayerTest, BlendWeightsFollowTheStates) {
  p.find("hit")->setLayer(1);
  p.play("idle");
  // Enabled by hand so that the weight can be a partial 0.3. Hit on the upper layer takes that
  // first and leaves idle 0.7.
  p.find("hit")->setEnabled(true);
  p.find("hit")->setWeight(0.3f);
  auto bw = p.blendWeights();
  EXPECT_NEAR(bw[0], 0.7f, 1e-5);
  EXPECT_NEAR(bw[1], 0, 1e-5);
  EXPECT_NEAR(bw[2], 0.3f, 1e-5);
}

TEST_F(PlayerTest, SyncedLayerSharesNormalizedTime) {
  p.find("idle")->setLayer(1);
  p.find("walk")->setLayer(1);
  p.syncLayer(1);
  for (auto* n : {"idle", "walk"}) {
    p.find(n)->setEnabled(true);
    p.find(n)->setWeight(0.5f);
  }
  // Unsynchronised, idle would be at 0.125 and walk at 0.25 of their clips. Here both move 0.25 *
  // 0.75 = 0.1875, which is 0.375 s in the 2 s idle clip.
  run(0.25f);
  // Normalised speeds 0.5 (2 s clip) and 1 (1 s clip), equal weights: 0.75 per second.
  EXPECT_NEAR(p.find("idle")->normalizedTime(), 0.1875f, 1e-5);
  EXPECT_NEAR(p.find("walk")->normalizedTime(), 0.1875f, 1e-5);
  EXPECT_NEAR(p.find("idle")->time(), 0.375f, 1e-5);
}

TEST(AnimationEvents, FireOncePerPassIncludingLoopsAndTheEnd) {
  AnimationPlayer p;
  auto loop = clipOf("loop", 1, WrapMode::Loop);
  // The later event is added first, so firing must not depend on events being added in time order.
  loop->addEvent({0.5f, "Step", {}});
  loop->addEvent({0.0f, "Begin", {}});
  auto once = clipOf("once", 1, WrapMode::Once);
  once->addEvent({1.0f, "End", 3});
  p.add(loop, "loop");
  p.add(once, "once");
  // On a shared layer, playing "once" would stop "loop".
  p.find("once")->setLayer(1);
  p.play("loop");
  p.play("once");
  std::map<std::string, int> counts;
  for (int i = 0; i < 44; ++i) {  // 2.75 s
    // A fresh list per step keeps events of earlier steps from being counted again.
    std::vector<FiredAnimationEvent> ev;
    p.advance(kStep, &ev);
    p.finishStep();
    for (auto& e : ev) ++counts[e.event.message];
  }
  EXPECT_EQ(counts["Step"], 3);   // 0.5, 1.5, 2.5
  EXPECT_EQ(counts["Begin"], 3);  // 0, 1, 2: a key on a step boundary fires once
  EXPECT_EQ(counts["End"], 1);
}

TEST(AnimationCurves, InterpolationAndClamping) {
  // Between keys the value is proportional: a quarter of the way from 0 to 10 is 2.5. Times
  // outside the keys read the nearest end key.
  AnimationCurve lin({{0, 0}, {1, 10}, {2, 0}});
  EXPECT_FLOAT_EQ(lin.evaluate(-1), 0);
  EXPECT_FLOAT_EQ(lin.evaluate(0.25f), 2.5f);
  EXPECT_FLOAT_EQ(lin.evaluate(1.5f), 5);
  EXPECT_FLOAT_EQ(lin.evaluate(3), 0);
  // Constant holds a key's value up to the next key and switches exactly on it.
  AnimationCurve step({{0, 1}, {1, 2}}, CurveInterpolation::Constant);
  EXPECT_FLOAT_EQ(step.evaluate(0.99f), 1);
  EXPECT_FLOAT_EQ(step.evaluate(1), 2);
  AnimationCurve smooth({{0, 0}, {1, 1}}, CurveInterpolation::Smooth);  // flat tangents: ease in-out
  EXPECT_FLOAT_EQ(smooth.evaluate(0.5f), 0.5f);
  // With flat tangents the cubic is 3t² - 2t³, which gives 0.028 at 0.1, below the straight line.
  EXPECT_LT(smooth.evaluate(0.1f), 0.1f);
  EXPECT_FLOAT_EQ(AnimationCurve().evaluate(5), 0);
}

TEST(AnimationClipJson, ParsesCurvesEventsAndReportsErrors) {
  std::string err;
  // Keys may be [time, value] pairs or objects with t and v; the two curves use one form each.
  auto clip = AnimationClip::fromJson("door", nlohmann::json::parse(R"({
      "wrapMode": "PingPong",
      "curves": [
        {"path": "Hinge", "property": "rotation.y", "keys": [[0, 0], [1.5, 90]]},
        {"path": "", "property": "Light.intensity", "interpolation": "constant", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]}
      ],
      "events": [{"time": 0.5, "message": "Creak", "float": 0.5}]
    })"),
                                      err);
  ASSERT_TRUE(clip) << err;
  EXPECT_FLOAT_EQ(clip->length(), 1.5f) << "without a length the clip ends at its last key";
  EXPECT_EQ(clip->wrapMode(), WrapMode::PingPong);
  ASSERT_TRUE(clip->findCurve("Hinge", ClipChannel::RotationY));
  EXPECT_FLOAT_EQ(clip->findCurve("Hinge", ClipChannel::RotationY)->curve.evaluate(0.75f), 45);
  // A property outside the built-in channels is kept as a Float channel and looked up by its name
  // as well.
  ASSERT_TRUE(clip->findCurve("", ClipChannel::Float, "Light.intensity"));
  ASSERT_EQ(clip->events().size(), 1u);
  // std::get throws if the argument holds another type, so this checks the type along with the
  // value.
  EXPECT_EQ(std::get<float>(clip->events()[0].arg), 0.5f);

  // One fault per entry: an unknown wrap mode, an unknown property, no keys, a key without a
  // value, a negative length and an event without a time.
  const char* bad[] = {
      R"({"wrapMode": "Sometimes"})",
      R"({"curves": [{"path": "a", "property": "colour", "keys": [[0, 1]]}]})",
      R"({"curves": [{"path": "a", "property": "position.x", "keys": []}]})",
      R"({"curves": [{"path": "a", "property": "position.x", "keys": [[0]]}]})",
      R"({"length": -1})",
      R"({"events": [{"message": "x"}]})",
  };
  for (auto* b : bad) {
    // The string is shared by all cases, so a message left from the previous one must not satisfy
    // the check below.
    err.clear();
    EXPECT_FALSE(AnimationClip::fromJson("bad", nlohmann::json::parse(b), err)) << b;
    EXPECT_NE(err.find("clip \"bad\""), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace platform
