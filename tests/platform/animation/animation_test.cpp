// The animation component in a running engine: poses written onto the object tree after the
// frame calls, blending, layers by channel, a Once clip's end, sampling without playing,
// events, scaled time, clips from assets and scene files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/animation.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_store.h"

namespace platform {
namespace {

constexpr float kDt = 0.0625f;  // exact in binary: clip ends fall on frame boundaries

// Reads the animated pose in afterFrame, may override it, and counts clip events.
class AnimProbe : public Component {
public:
  static constexpr const char* kTypeName = "AnimProbe";
  static void reflect(TypeBuilder<AnimProbe>& t) {
    // Registering the field is what lets a clip animate it by the name "AnimProbe.intensity".
    t.field("intensity", &AnimProbe::intensity);
    t.message("Step", &AnimProbe::step);
  }
  // Starts away from zero, so that a blend towards a clip's value shows whether this rest value
  // was taken into account.
  float intensity = 7;
  // No pose in these tests gives -1 on x, so a probe that never ran is easy to tell from one that
  // read the arm.
  Vec3 seenInLateUpdate{-1.0f};
  bool overrideInLateUpdate = false;
  std::vector<float> steps;
  SceneObject* watched = nullptr;

  void afterFrame() override {
    // Most tests use the probe only for its field or its message and leave this null.
    if (!watched) return;
    seenInLateUpdate = watched->localPosition();
    // Written after the reading above, so an override can only show up in the next frame's reading
    // if the pose fails to replace it.
    if (overrideInLateUpdate) watched->setLocalPosition({100, 100, 100});
  }
  void step(float v) { steps.push_back(v); }
};
COGMARCH_REGISTER(AnimProbe)

// A clip moving `path` along x from 0 to `x` over `length` seconds.
std::shared_ptr<AnimationClip> moveX(const std::string& name, const std::string& path, float x, float length,
                                     WrapMode wrap = WrapMode::Loop) {
  // The curve ends exactly at the clip's length, so the position is x times the played fraction:
  // with x = 10 and one second, 0.125 s gives 1.25.
  auto c = std::make_shared<AnimationClip>(name, length, wrap);
  c->setCurve(path, ClipChannel::PositionX, AnimationCurve::linear(0, 0, length, x));
  return c;
}

// A constant curve takes time out of the result, so the weights alone decide where the object ends
// up.
std::shared_ptr<AnimationClip> holdX(const std::string& name, const std::string& path, float x) {
  auto c = std::make_shared<AnimationClip>(name, 1, WrapMode::Loop);
  c->setCurve(path, ClipChannel::PositionX, AnimationCurve::constant(x));
  return c;
}

struct AnimationTest : ::testing::Test {
  Engine engine;
  SceneObject* model = nullptr;
  SceneObject* arm = nullptr;
  SceneObject* leg = nullptr;
  Animation* anim = nullptr;

  void SetUp() override {
    installAnimation(engine);
    model = engine.createObject("Model");
    // Body, Arm and Leg form the paths "Body/Arm" and "Body/Leg", which clips resolve from the
    // object that carries the Animation.
    SceneObject* body = engine.createObject("Body", model);
    arm = engine.createObject("Arm", body);
    leg = engine.createObject("Leg", body);
    // These clips leave y alone, so a 5 that survives shows that only the animated channels are
    // written.
    arm->setLocalPosition({0, 5, 0});
    anim = model->addComponent<Animation>();
  }
  void frames(int n) { engine.runFrames(n, kDt); }
};

TEST_F(AnimationTest, PoseIsWrittenAfterTheFrameCallsSoLateUpdateSeesIt) {
  anim->addClip(moveX("swing", "Body/Arm", 10, 1));
  auto* probe = model->addComponent<AnimProbe>();
  probe->watched = arm;
  probe->overrideInLateUpdate = true;
  anim->play("swing");
  // In the second frame the probe must see 1.25. Had the pose been written after the probe ran, it
  // would see its own 100 from the frame before.
  frames(2);
  // Two frames of 1/16 s: the arm is at x = 1.25 when afterFrame looks, whatever
  // afterFrame wrote in the frame before.
  EXPECT_NEAR(probe->seenInLateUpdate.x, 1.25f, 1e-4);
  EXPECT_FLOAT_EQ(probe->seenInLateUpdate.y, 5) << "channels the clip does not animate keep their value";
  EXPECT_FLOAT_EQ(arm->localPosition().x, 100) << "the override lasts until the next frame's pose";
}

TEST_F(AnimationTest, CrossFadeBlendsThePoseByWeight) {
  anim->addClip(holdX("left", "Body/Arm", -4));
  anim->addClip(holdX("right", "Body/Arm", 4));
  anim->play("left");
  frames(1);
  EXPECT_FLOAT_EQ(arm->localPosition().x, -4);
  anim->crossFade("right", 0.5f);
  // Half of the fade has passed, so both clips weigh 0.5 and their positions cancel out: -4 × 0.5
  // + 4 × 0.5 = 0.
  frames(4);  // 0.25 s of a 0.5 s fade
  EXPECT_NEAR(anim->state("right")->weight(), 0.5f, 1e-4);
  EXPECT_NEAR(arm->localPosition().x, 0, 1e-4);
  frames(4);
  EXPECT_NEAR(arm->localPosition().x, 4, 1e-4);
  // The clip that was faded out is stopped at the end of the fade, not left running at weight 0.
  EXPECT_FALSE(anim->isPlaying("left"));
}

TEST_F(AnimationTest, UntakenWeightGoesToTheRestPoseAndStoppingLeavesThePose) {
  // This has to come before the clip first plays, as the position found then serves as the rest
  // pose that takes up missing weight.
  arm->setLocalPosition({2, 5, 0});
  anim->addClip(holdX("reach", "Body/Arm", 6));
  AnimationState* s = anim->state("reach");
  // Enabling the state by hand, without play(), lets the test choose its weight freely.
  s->setEnabled(true);
  s->setWeight(0.25f);
  frames(1);
  EXPECT_NEAR(arm->localPosition().x, 3, 1e-4);  // 2 + (6 - 2) × 0.25
  s->setWeight(1);
  frames(1);
  anim->stop("reach");
  // Moving the arm after the stop shows that the component no longer writes it, neither the clip's
  // 6 nor the rest value 2.
  arm->setLocalPosition({9, 5, 0});
  frames(1);
  EXPECT_FLOAT_EQ(arm->localPosition().x, 9) << "nothing plays on the arm: it is not written";
}

TEST_F(AnimationTest, LayersShareWeightPerChannel) {
  auto walk = std::make_shared<AnimationClip>("walk", 1, WrapMode::Loop);
  walk->setCurve("Body/Arm", ClipChannel::PositionX, AnimationCurve::constant(1));
  walk->setCurve("Body/Leg", ClipChannel::PositionX, AnimationCurve::constant(1));
  anim->addClip(walk);
  anim->addClip(holdX("wave", "Body/Arm", 3));  // the arm only
  // The higher layer takes its weight first, and the walk on layer 0 gets what remains.
  anim->state("wave")->setLayer(1);
  anim->play("walk");
  anim->play("wave");
  // Set after play(), so that the half weight is the value in force when the frame runs.
  anim->state("wave")->setWeight(0.5f);
  frames(1);
  EXPECT_NEAR(arm->localPosition().x, 2, 1e-4);  // 0.5 × 3 + 0.5 × 1
  EXPECT_NEAR(leg->localPosition().x, 1, 1e-4) << "the upper layer does not touch the leg";
  anim->state("wave")->setWeight(1);
  frames(1);
  EXPECT_NEAR(arm->localPosition().x, 3, 1e-4);
  // blendWeight() reports what the layers above leave over: with the wave at weight 1, nothing
  // remains for the walk.
  EXPECT_NEAR(anim->blendWeight("walk"), 0, 1e-5);
}

TEST_F(AnimationTest, AdditiveStateAddsItsChangeOnTop) {
  anim->addClip(holdX("stand", "Body/Arm", 1));
  auto recoil = std::make_shared<AnimationClip>("recoil", 1, WrapMode::Loop);
  // The curve starts at 10 and not at 0, so adding the raw value (1 + 11 = 12) can be told from
  // adding the change since the start (1 + 1 = 2).
  recoil->setCurve("Body/Arm", ClipChannel::PositionX, AnimationCurve::linear(0, 10, 1, 12));
  recoil->setCurve("Body/Arm", ClipChannel::RotationX, AnimationCurve::linear(0, 0, 1, 40));
  anim->addClip(recoil);
  AnimationState* r = anim->state("recoil");
  r->setLayer(4);
  r->setBlendMode(AnimationBlendMode::Additive);
  r->setEnabled(true);
  r->setWeight(1);
  r->setTime(0.5f);
  // Speed 0 freezes the state at 0.5 s, so the frame below samples the middle of both curves: 11
  // for the position and 20 degrees for the rotation.
  r->setSpeed(0);
  anim->play("stand");
  frames(1);
  EXPECT_NEAR(arm->localPosition().x, 2, 1e-4);  // 1 + (11 - 10)
  EXPECT_NEAR(arm->localEulerAngles().x, 20, 1e-3);
}

TEST_F(AnimationTest, OnceClipHoldsItsLastPoseAndStopsAtItsEnd) {
  anim->addClip(moveX("open", "Body/Arm", 8, 0.5f, WrapMode::Once));
  anim->play("open");
  // Seven frames make 0.4375 s, just short of the clip's 0.5 s. The eighth lands exactly on the
  // end, where the clip stops and its time goes back to 0 while the arm stays at 8.
  frames(7);
  EXPECT_TRUE(anim->isPlaying("open"));
  frames(1);
  EXPECT_FALSE(anim->isPlaying("open"));
  EXPECT_FLOAT_EQ(anim->state("open")->time(), 0);
  EXPECT_NEAR(arm->localPosition().x, 8, 1e-4);
  frames(3);
  EXPECT_NEAR(arm->localPosition().x, 8, 1e-4);
  // Cross-fading to it again starts it over.
  anim->crossFade("open", 0);
  frames(1);
  // One frame into the restarted clip is an eighth of its length, and an eighth of 8 is 1.
  // Continuing from the held pose would have left the arm at 8.
  EXPECT_NEAR(arm->localPosition().x, 1, 1e-4);
}

TEST_F(AnimationTest, TimeFollowsTheTimeScale) {
  anim->addClip(moveX("swing", "Body/Arm", 10, 10));
  anim->play("swing");
  engine.time().timeScale = 0.5f;
  // Four frames of 1/16 s at half speed make 0.125 s; with the scale at 0 the frames still run but
  // the clip's time stands still.
  frames(4);
  EXPECT_NEAR(anim->state("swing")->time(), 0.125f, 1e-5);
  engine.time().timeScale = 0;
  frames(4);
  EXPECT_NEAR(anim->state("swing")->time(), 0.125f, 1e-5);
}

TEST_F(AnimationTest, SamplingAClipWritesItsPoseWithoutPlaying) {
  auto bar = std::make_shared<AnimationClip>("drain", 2);
  bar->setCurve("Body/Arm", ClipChannel::ScaleY, AnimationCurve::linear(0, 1, 2, 0));
  bar->setCurve("Body/Arm", ClipChannel::RotationY, AnimationCurve::linear(0, 0, 2, 90));
  // An empty path means the sampled object itself, and the name joins a component type and one of
  // its registered fields.
  bar->setFloatCurve("", "AnimProbe.intensity", AnimationCurve::linear(0, 0, 2, 4));
  auto* probe = model->addComponent<AnimProbe>();
  // At 1.5 s of 2 s three quarters have passed: the scale falls from 1 to 0.25, the rotation
  // reaches 67.5 degrees and the field reaches 3. The clip was never added to the Animation
  // component.
  bar->sample(*model, 1.5f);
  EXPECT_NEAR(arm->localScale().y, 0.25f, 1e-5);
  EXPECT_FLOAT_EQ(arm->localScale().x, 1);
  EXPECT_NEAR(arm->localEulerAngles().y, 67.5f, 1e-3);
  EXPECT_NEAR(probe->intensity, 3, 1e-5);
  bar->sample(*model, 5);  // Default wrap samples as Once: clamped to the end
  EXPECT_NEAR(arm->localScale().y, 0, 1e-5);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, FloatFieldsBlendLikeTransforms) {
  auto* probe = model->addComponent<AnimProbe>();
  auto dim = std::make_shared<AnimationClip>("dim", 1, WrapMode::Loop);
  dim->setFloatCurve("", "AnimProbe.intensity", AnimationCurve::constant(1));
  anim->addClip(dim);
  anim->state("dim")->setEnabled(true);
  anim->state("dim")->setWeight(0.5f);
  frames(1);
  // Fields use the same rule as positions: 7 + (1 - 7) × 0.5 = 4.
  EXPECT_NEAR(probe->intensity, 4, 1e-5);  // rest 7, half way to 1
}

TEST_F(AnimationTest, EventsAreSentToTheObjectAfterThePose) {
  auto* probe = model->addComponent<AnimProbe>();
  auto walk = moveX("walk", "Body/Arm", 1, 1);
  // The event carries its time, the message name and the value to pass. The probe receives it
  // because it sits on the same object as the Animation.
  walk->addEvent({0.5f, "Step", 2.0f});
  anim->addClip(walk);
  anim->play("walk");
  // The clip lasts one second and loops, so the event is sent once in each round.
  frames(32);  // 2 s: passes 0.5 and 1.5
  EXPECT_EQ(probe->steps, (std::vector<float>{2, 2}));
}

TEST_F(AnimationTest, AddClipUnderAnotherNameAndGetClip) {
  auto die = moveX("die_03", "Body/Arm", 1, 1, WrapMode::Once);
  SceneObject* ragdoll = engine.createObject("Ragdoll");
  auto* other = ragdoll->addComponent<Animation>();  // added at run time
  other->addClip(die, "DeathAnimation");
  EXPECT_EQ(other->getClip("DeathAnimation"), die);
  // The name given to addClip() replaces the clip's own as the key, so "die_03" finds nothing
  // here.
  EXPECT_EQ(other->getClip("die_03"), nullptr);
  EXPECT_EQ(other->clipCount(), 1);
  // Cross-fading works with nothing playing before it, and the clip's time advances from the first
  // frame: two frames give 0.125 s.
  EXPECT_TRUE(other->crossFade("DeathAnimation", 0.3f));
  frames(2);
  EXPECT_TRUE(other->isPlaying("DeathAnimation"));
  EXPECT_NEAR(other->state("DeathAnimation")->time(), 0.125f, 1e-5);
}

TEST_F(AnimationTest, MissingClipsAreNotPlayingAndWarnOnce) {
  LogCapture log(engine.log());
  // Asked for twice on purpose: both calls fail, but the same missing name is logged only the
  // first time.
  EXPECT_FALSE(anim->crossFade("nothing"));
  EXPECT_FALSE(anim->crossFade("nothing"));
  EXPECT_FALSE(anim->isPlaying("nothing"));
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_FALSE(anim->play()) << "no default clip";
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyAndComponentWrapModeApplies) {
  SceneObject* door = engine.createObject("Door");
  // While the object is inactive the default clip and the wrap mode can be set first; activation
  // then starts the clip at once, before any frame.
  door->setActive(false);
  auto* a = door->addComponent<Animation>();
  a->clip = moveX("open", "", 1, 1, WrapMode::Default);
  a->wrapMode = WrapMode::Loop;
  door->setActive(true);
  EXPECT_TRUE(a->isPlaying("open"));
  // After one round the time wraps from 1.5 s to 0.5 s, which puts the door at 0.5.
  frames(24);  // 1.5 s of a 1 s clip that loops through the component's wrap mode
  EXPECT_TRUE(a->isPlaying("open"));
  EXPECT_NEAR(door->localPosition().x, 0.5f, 1e-4);
  // The new mode reaches the state that is already playing: with 1.5 s behind it, a one second
  // Once clip is past its end and stops at the next frame.
  a->setWrapMode(WrapMode::Once);
  frames(1);
  EXPECT_FALSE(a->isPlaying("open"));
}

TEST(AnimationScene, ClipsComeFromAssetsInSceneFiles) {
  Engine engine;
  installAnimation(engine);
  LogCapture log(engine.log());
  // The asset gives no length, so the clip ends at its last key, one second. "bob" is both the
  // default clip and in the list, yet it counts as one clip.
  auto report = engine.scenes().loadFromJson(nlohmann::json::parse(R"({
    "assets": {"clip": {"bob": {"wrapMode": "Loop",
                                "curves": [{"path": "Head", "property": "position.y", "keys": [[0, 0], [1, 2]]}]}}},
    "objects": [{"name": "Robot", "children": [{"name": "Head"}],
                 "components": [{"type": "Animation", "clip": "bob", "clips": ["bob"], "playAutomatically": true}]}]
  })"),
                                                 "anim");
  ASSERT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());
  SceneObject* robot = engine.find("Robot");
  ASSERT_TRUE(robot);
  auto* a = robot->getComponent<Animation>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->clipCount(), 1);
  // Eight frames are half a second, halfway between the keys 0 and 2, so the head rises to 1.
  // Nothing here calls play(); playAutomatically starts the clip.
  engine.runFrames(8, kDt);
  EXPECT_NEAR(robot->findChild("Head")->localPosition().y, 1, 1e-4);
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST(AnimationScene, ClipsFolderAndMissingClips) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "cogmarch-clip-test";
  fs::create_directories(dir / "assets" / "clips");
  // The stream is a temporary, closed at the end of its statement, so the file is completely
  // written before the engine looks for it.
  std::ofstream(dir / "assets" / "clips" / "nod.json")
      << R"({"length": 2, "curves": [{"path": "", "property": "rotation.x", "keys": [[0, 0], [1, 30]]}]})";
  std::ofstream(dir / "assets" / "clips" / "broken.json") << R"({"curves": 5})";
  EngineConfig cfg;
  // The content folder is part of the configuration, so it must be set before the engine is
  // constructed.
  cfg.contentDir = dir.string();
  Engine engine(cfg);
  installAnimation(engine);
  // Clips in the folder are found by their file name without the extension.
  auto nod = engine.assets().get<AnimationClip>("nod");
  ASSERT_TRUE(nod);
  EXPECT_FLOAT_EQ(nod->length(), 2) << "an explicit length wins over the last key";
  std::string err;
  // A malformed clip returns nothing and explains itself through err, so bad content can be
  // reported without stopping the program.
  EXPECT_FALSE(engine.assets().find("clip", "broken", &err));
  EXPECT_NE(err.find("\"curves\" must be an array"), std::string::npos) << err;
  EXPECT_FALSE(engine.assets().find("clip", "absent", &err));
  auto report = engine.scenes().loadFromJson(
      nlohmann::json::parse(R"({"objects": [{"name": "A", "components": [{"type": "Animation", "clip": "absent"}]}]})"),
      "missing");
  EXPECT_FALSE(report.ok()) << "a missing clip is reported with the scene";
  // The missing clip does not cost the scene its object: "A" is created with its Animation
  // component, which simply has nothing to play.
  ASSERT_TRUE(engine.find("A"));
  EXPECT_FALSE(engine.find("A")->getComponent<Animation>()->isPlaying());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
