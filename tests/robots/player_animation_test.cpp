/*
 * Checks how PlayerAnimation turns the motion of a rigid body into clip choice, idle weight, hip
 * twist, footstep signals and an overlaid shooting clip. SetUp builds a body with a model, hips
 * and spine nested below it, and puts the component on the model. Tests then set the body's
 * velocity or rotation, run frames, and read the result from the component, the clip states and
 * the bones.
 */
#include <cmath>

#include "platform/animation/animation.h"
#include "robot_world.h"
#include "robots/PlayerAnimation.h"

using namespace platform;
using game::MoveAnimation;
using game::PlayerAnimation;

namespace {

class Steps : public Component {
public:
  static constexpr const char* kTypeName = "TestAnimationSteps";
  static void reflect(TypeBuilder<Steps>& t) { t.message("OnFootstep", &Steps::step); }
  int count = 0;
  void step() { ++count; }
};
COGMARCH_REGISTER(Steps)

struct AnimationTest : robot_test::RobotWorld {
  SceneObject* body = nullptr;
  RigidBody* rb = nullptr;
  SceneObject* hips = nullptr;
  SceneObject* spine = nullptr;
  Animation* anim = nullptr;
  Steps* steps = nullptr;
  PlayerAnimation* pa = nullptr;

  // Every clip loops and lasts one second, so seconds and walk cycles are the same number in the
  // step test.
  static std::shared_ptr<AnimationClip> clip(const std::string& name) {
    return std::make_shared<AnimationClip>(name, 1.0f, WrapMode::Loop);
  }
  void SetUp() override {
    RobotWorld::SetUp();
    installAnimation(engine);
    steps = engine.createObject("Feet")->addComponent<Steps>();
    body = engine.createObject("Player");
    body->addComponent<BoxCollider>();
    rb = body->addComponent<RigidBody>();
    // Without gravity and with rotation frozen, the body moves and turns as a test tells it to.
    rb->setUseGravity(false);
    rb->setFreezeRotation(true);
    SceneObject* model = engine.createObject("Model", body);
    hips = engine.createObject("Hips", model);
    spine = engine.createObject("Spine", hips);
    anim = model->addComponent<Animation>();
    // With automatic play off, the states found enabled were enabled by PlayerAnimation.
    anim->playAutomatically = false;
    pa = addConfigured<PlayerAnimation>(model, [&](PlayerAnimation& p) {
      p.rigid = rb;
      p.rootBone = hips;
      p.upperBodyBone = spine;
      p.idle = clip("Idle");
      p.turn = clip("Turn");
      p.shootAdditive = clip("Shoot");
      // Forward carries a vertical part of 0.4 on purpose: the creation test expects it to be
      // dropped before speed and angle are measured.
      for (auto [name, v] : std::vector<std::pair<std::string, Vec3>>{
               {"Forward", {0, 0.4f, 3}}, {"Back", {0, 0, -3}}, {"Right", {3, 0, 0}}, {"Left", {-3, 0, 0}}}) {
        MoveAnimation m;
        m.clip = clip(name);
        m.velocity = v;
        p.moveAnimations.push_back(m);
      }
      game::ReceiverItem feet;
      feet.receiver = &steps->object();
      feet.action = "OnFootstep";
      p.footstepSignals.receivers.push_back(feet);
      p.animationComponent = anim;
    });
  }
  std::string chosen() const {
    const MoveAnimation* m = pa->chosenAnimation();
    return m ? m->clip->name() : "none";
  }
};

TEST_F(AnimationTest, CreationSetsUpTheLayersAndMeasuresTheWalkClips) {
  EXPECT_EQ(pa->moveAnimations[0].velocity, Vec3(0, 0, 3)) << "flattened";
  EXPECT_FLOAT_EQ(pa->moveAnimations[0].speed, 3.0f);
  EXPECT_FLOAT_EQ(pa->moveAnimations[0].angle, 0.0f);
  EXPECT_FLOAT_EQ(pa->moveAnimations[2].angle, 90.0f);
  // Straight back is both 180 and -180 degrees, so the sign is left open.
  EXPECT_FLOAT_EQ(std::fabs(pa->moveAnimations[1].angle), 180.0f);
  for (const char* walk : {"Forward", "Back", "Right", "Left"}) {
    EXPECT_EQ(anim->state(walk)->layer(), 1) << walk;
    EXPECT_TRUE(anim->state(walk)->enabled()) << walk;
  }
  EXPECT_EQ(anim->state("Idle")->layer(), 2);
  EXPECT_TRUE(anim->state("Idle")->enabled());
  EXPECT_EQ(anim->state("Turn")->layer(), 3);
  AnimationState* shoot = anim->state("Shoot");
  EXPECT_EQ(shoot->layer(), 4);
  // Full weight while disabled means that switching the state on is enough to show the shot.
  EXPECT_EQ(shoot->weight(), 1.0f);
  EXPECT_FLOAT_EQ(shoot->speed(), 0.6f);
  EXPECT_EQ(shoot->blendMode(), AnimationBlendMode::Additive);
  EXPECT_FALSE(shoot->enabled());
}

TEST_F(AnimationTest, StandingStillIsIdleWithNoWalkClipAndNoSteps) {
  seconds(2);
  EXPECT_GT(pa->currentIdleWeight(), 0.99f);
  EXPECT_EQ(chosen(), "none");
  EXPECT_EQ(steps->count, 0);
}

TEST_F(AnimationTest, WalkingPicksTheMatchingClipAndStepsTwicePerCycle) {
  struct Case {
    Vec3 velocity;
    const char* clip;
  };
  // Right is tried about 7 degrees off its recorded direction and Back at a lower speed, so the
  // nearest clip must win without an exact match.
  for (const Case& c : {Case{{0, 0, 3}, "Forward"}, Case{{3.2f, 0, 0.4f}, "Right"}, Case{{0, 0, -2.5f}, "Back"}}) {
    rb->setVelocity(c.velocity);
    seconds(0.5);
    EXPECT_EQ(chosen(), c.clip);
    EXPECT_LT(pa->currentIdleWeight(), 0.05f);
  }
  rb->setVelocity({0, 0, 3});
  seconds(0.5);
  int before = steps->count;
  seconds(2.0);  // two cycles of the one-second clips
  // Two steps per cycle over two cycles make 4. One either way is allowed, as a step may fall at
  // the edge of the window.
  EXPECT_GE(steps->count - before, 3);
  EXPECT_LE(steps->count - before, 5);
}

TEST_F(AnimationTest, WalkingAtAnAngleTwistsTheHipsTowardsTheWalk) {
  rb->setVelocity(Vec3(std::sin(40 * kDeg2Rad), 0, std::cos(40 * kDeg2Rad)) * 3.0f);
  seconds(1.0);
  // At 40 degrees Forward is 40 away and Right is 50, so Forward wins and the hips make up the
  // remaining 40.
  EXPECT_EQ(chosen(), "Forward");
  EXPECT_NEAR(pa->hipTwist(), 40.0f, 2.0f);
  // The legs follow the walk, the upper body keeps its aim.
  EXPECT_NEAR(hips->eulerAngles().y, 40.0f, 3.0f);
  // The body is unturned, so its w is 1. A spine that kept the 40 degree twist would show about
  // 0.94.
  EXPECT_NEAR(spine->rotation().w, body->rotation().w, 1e-3f);
}

TEST_F(AnimationTest, SwingingTheAimFarWhileStandingTurnsTheLegsAfterIt) {
  seconds(1.0);
  body->setEulerAngles({0, 100, 0});
  frames(2);
  EXPECT_TRUE(anim->isPlaying("Turn"));
  // Two frames at 520 degrees a second take off about 21 of the 100, so well over 50 should remain
  // here. The 0.3 s that follow are enough for 156.
  float twistAfterSwing = std::fabs(pa->hipTwist());
  seconds(0.3);  // 100 degrees at 520 per second
  EXPECT_LT(std::fabs(pa->hipTwist()), 1.0f);
  EXPECT_GT(twistAfterSwing, 50.0f);
}

TEST_F(AnimationTest, ShootingLaysTheAdditiveClipOnUnlessPaused) {
  engine.time().timeScale = 0;
  pa->OnStartFire();
  EXPECT_FALSE(anim->state("Shoot")->enabled());
  engine.time().timeScale = 1;
  body->sendMessage("OnStartFire");  // the model's component is not on the body
  EXPECT_FALSE(anim->state("Shoot")->enabled());
  pa->object().sendMessage("OnStartFire");
  EXPECT_TRUE(anim->state("Shoot")->enabled());
  engine.time().timeScale = 0;
  // Stopping has to work while paused, although starting does not, or the clip would still be on
  // after the pause.
  pa->OnStopFire();
  EXPECT_FALSE(anim->state("Shoot")->enabled());
}

}  // namespace
