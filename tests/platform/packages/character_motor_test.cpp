// The character motor moving a CharacterController from the axes and the jump button, and
// the first-person parts that read that motion: the controller's ground and the camera's
// head-bob steps.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/packages/character_motor.h"
#include "platform/packages/first_person.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace platform {
namespace {

// Repeats `next` on each sample, so input set once in a test stays in force until the test changes
// it. The frame number passed in is kept across the copy, because `next` carries a number of its
// own that would overwrite it.
struct KeySource : InputSource {
  InputFrame next;
  void sample(InputFrame& f, double) override {
    int64_t n = f.frame;
    f = next;
    f.frame = n;
  }
};

// A floor (top at y = 0) with a texture and surface number 2, and a rig standing on it:
// Player (controller 2 m tall, motor, first-person controller, handler) / Head (camera).
struct MotorFixture : ::testing::Test {
  Engine engine;
  // Declared after the engine, so it is built from a live log and destroyed before it.
  LogCapture log{engine.log()};
  // Not owned: the constructor moves the source into the input system and keeps this pointer to
  // steer it.
  KeySource* keys = nullptr;
  std::shared_ptr<Texture2D> stone = Texture2D::solid(Color(0.5f), 1, 1, "stone");
  SceneObject* floor = nullptr;
  SceneObject* player = nullptr;
  CharacterMotor* motor = nullptr;
  FirstPersonController* fpc = nullptr;
  FirstPersonCamera* head = nullptr;

  MotorFixture() {
    installRenderer(engine);
    installPhysics(engine);
    auto s = std::make_unique<KeySource>();
    keys = s.get();
    installInput(engine).setSource(std::move(s));

    floor = engine.createObject("Floor");
    // The box is 1 m thick and centred on its position, so half a metre down puts its top at y =
    // 0.
    floor->setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({200, 1, 200});
    auto mat = Material::create(Shader::find(engine, "Surface/Lit"), "StoneFloor");
    mat->setMainTexture(stone);
    floor->addComponent<MeshRenderer>()->setSharedMaterial(mat);
    floor->addComponent<GroundSurface>()->surface = 2;

    player = engine.createObject("Player");
    player->setTag("Player");
    // The position is the middle of a 2 m body, so the feet start 5 cm above the floor and drop
    // onto it during the run below.
    player->setPosition({0, 1.05f, 0});
    player->addComponent<CharacterController>();
    motor = player->addComponent<CharacterMotor>();
    fpc = player->addComponent<FirstPersonController>();
    player->addComponent<PlayerEvents>();
    SceneObject* h = engine.createObject("Head", player);
    h->setLocalPosition({0, 0.8f, 0});
    head = h->addComponent<FirstPersonCamera>();
    run(0.5);  // settle onto the floor
  }
  // Erasing first means a key is listed once at most, however often it is held, and releasing a
  // key that is not held does nothing.
  void hold(const std::string& key, bool on) {
    std::erase(keys->next.keysHeld, key);
    if (on) keys->next.keysHeld.push_back(key);
  }
  void run(double seconds) { engine.runSeconds(seconds); }
  float feet() const { return player->position().y - 1.0f; }
};

TEST_F(MotorFixture, WalksAtTheTopSpeedOfEachDirectionInTheBodysHeading) {
  ASSERT_TRUE(motor->isGrounded());
  struct Case {
    const char* key;
    float yaw;
    Vec3 velocity;
  };
  // The top speeds differ by direction: 6 forward, 4 back and 5 sideways. The last row turns the
  // body by 90 degrees, so the same forward key has to move it along +x instead of +z.
  const Case cases[] = {
      {"w", 0, {0, 0, 6}},
      {"s", 0, {0, 0, -4}},
      {"d", 0, {5, 0, 0}},
      {"a", 0, {-5, 0, 0}},
      {"w", 90, {6, 0, 0}},  // facing +x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " at yaw " + std::to_string(c.yaw));
    player->setEulerAngles({0, c.yaw, 0});
    Vec3 from = player->position();
    hold(c.key, true);
    run(1.0);  // the axis has risen to full by now
    Vec3 v = motor->velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 0.05f);
    EXPECT_NEAR(v.z, c.velocity.z, 0.05f);
    Vec3 moved = player->position() - from;
    // Projects the distance covered onto the expected direction, so a motor that reports a
    // velocity without moving the body fails. For "w" the bound is 0.5 * 6 = 3 m in the second,
    // which leaves room for the time spent speeding up.
    EXPECT_GT(glm::dot(moved, glm::normalize(c.velocity)), 0.5f * glm::length(c.velocity));
    EXPECT_TRUE(motor->isGrounded());
    hold(c.key, false);
    // Lets the released axis fall back, so motion does not leak into the next case.
    run(0.5);
  }
}

TEST_F(MotorFixture, LoweredSpeedsSlowItAndWithoutControlItStands) {
  // The default forward speed is 6, so this leaves 3 m/s.
  motor->maxForwardSpeed -= 3;
  hold("w", true);
  run(1.0);
  EXPECT_NEAR(motor->velocity().z, 3.0f, 0.05f);

  motor->canControl = false;
  // The walk has to die out before the reference position is taken. "w" stays held from here on,
  // so the check below also covers a held key.
  run(0.1);
  Vec3 at = player->position();
  // The source does not clear its taps, so the jump key reads as tapped in each frame of the
  // following second.
  keys->next.keysTapped.push_back("space");
  run(1.0);
  EXPECT_NEAR(glm::distance(player->position(), at), 0.0f, 0.01f);
  EXPECT_FALSE(motor->isJumping());
}

TEST_F(MotorFixture, AJumpRisesByItsHeightAndEndsOnLanding) {
  keys->next.keysHeld.push_back("space");
  engine.runFrame(1.0f / 60.0f);
  hold("space", false);
  EXPECT_TRUE(motor->isJumping());
  EXPECT_FALSE(motor->isGrounded());
  EXPECT_FALSE(fpc->isGrounded());
  float peak = feet();
  // The limit of 120 frames is two seconds. A jump that did not end would then fail the checks
  // below instead of hanging the test.
  for (int i = 0; i < 120 && motor->isJumping(); ++i) {
    engine.runFrame(1.0f / 60.0f);
    peak = std::max(peak, feet());
    if (!motor->isGrounded()) {
      EXPECT_EQ(fpc->ground(), nullptr);
      EXPECT_FALSE(fpc->groundSurface().has_value());
    }
  }
  EXPECT_FALSE(motor->isJumping());
  EXPECT_TRUE(motor->isGrounded());
  // The floor is at y = 0, so the highest feet position is the height of the jump itself.
  EXPECT_NEAR(peak, 1.0f, 0.1f);
}

TEST_F(MotorFixture, TheControllerReportsTheGroundItStandsOn) {
  PlayerEvents* events = player->getComponent<PlayerEvents>();
  ASSERT_TRUE(fpc->isGrounded());
  EXPECT_EQ(fpc->ground(), floor);
  EXPECT_EQ(events->groundSurface(), std::optional<int>(2));
  EXPECT_EQ(events->groundTexture(), stone);

  // Only the surface number goes; the renderer and its material stay, so the two answers are shown
  // to be independent.
  floor->removeComponentNow(floor->getComponent<GroundSurface>());
  EXPECT_FALSE(events->groundSurface().has_value());
  EXPECT_EQ(events->groundTexture(), stone) << "the texture alone still tells the ground";
}

TEST_F(MotorFixture, TheHeadBobReportsOneStepPerStepLengthWalkedAndNoneStandingOrInTheAir) {
  int heard = 0;
  head->steps().add(*fpc, [&] { ++heard; });
  run(1.0);
  EXPECT_EQ(heard, 0) << "standing";

  hold("w", true);
  // The first second of walking is left out of the count, so the measured window covers steady
  // motion.
  run(1.0);  // rising to 6 m/s
  int before = heard;
  float z0 = player->position().z;
  run(2.0);
  float walked = player->position().z - z0;
  // The window can open and close in the middle of a step, so the count may differ by one from the
  // distance over the step length.
  EXPECT_NEAR(heard - before, walked / head->stepLength, 1.0f);
  EXPECT_EQ(heard, head->stepCount());
  float lowest = head->object().localPosition().y;
  // The bob only lowers the head: it stays between its rest height of 0.8 and one amplitude below
  // that, with a little slack for rounding.
  EXPECT_LE(lowest, 0.8f);
  EXPECT_GE(lowest, 0.8f - head->bobAmplitude - 1e-4f);

  keys->next.keysHeld.push_back("space");
  engine.runFrame(1.0f / 60.0f);
  hold("space", false);
  ASSERT_TRUE(motor->isJumping());
  int atTakeOff = heard;
  // "w" is still held, so the body travels forward while it is in the air and must still add no
  // steps.
  for (int i = 0; i < 120 && !motor->isGrounded(); ++i) engine.runFrame(1.0f / 60.0f);
  EXPECT_EQ(heard, atTakeOff) << "no steps in the air";

  hold("w", false);
  run(1.0);
  EXPECT_NEAR(head->object().localPosition().y, 0.8f, 1e-4f) << "the head settles at rest";
  EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST(MotorAloneTest, WithoutACharacterControllerItWarnsOnceAndDoesNothing) {
  Engine engine;
  LogCapture log{engine.log()};
  SceneObject* o = engine.createObject("Body");
  o->addComponent<CharacterMotor>();
  engine.runFrames(3);
  // Three frames and one warning: the missing controller is reported once, not on each update.
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_EQ(o->position(), Vec3(0.0f));
}

}  // namespace
}  // namespace platform
