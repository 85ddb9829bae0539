#include "robot_world.h"
#include "robots/FreeMovementMotor.h"
#include "robots/HoverMovementMotor.h"
#include "platform/core/reflection.h"

using namespace platform;
using game::FreeMovementMotor;
using game::HoverMovementMotor;

namespace {

struct MotorTest : robot_test::RobotWorld {
  // A 1 m box body with a motor of type M, gravity as asked, past its first frame (a
  // component's physics steps begin after its start).
  template <class M>
  M* robot(const std::string& name, Vec3 at, bool gravity) {
    SceneObject* o = engine.createObject(name);
    o->setPosition(at);
    o->addComponent<BoxCollider>();
    auto* rb = o->addComponent<RigidBody>();
    rb->setUseGravity(gravity);
    rb->setMass(3);  // the motors work in accelerations: the mass must not matter
    rb->setAngularDrag(0);
    M* m = o->addComponent<M>();
    frame();
    return m;
  }
};

TEST_F(MotorTest, WalkingTurnsToTheMovementAndSettlesAtWalkingSpeedLeavingTheFallToGravity) {
  auto* m = robot<FreeMovementMotor>("Walker", {0, 10, 0}, true);
  m->movementDirection = Vec3(1, 0, 0);
  seconds(1.0);
  RigidBody* rb = m->body();
  EXPECT_NEAR(rb->velocity().x, 5.0f, 0.01f);
  EXPECT_NEAR(rb->velocity().z, 0.0f, 0.01f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * float(now()), 0.1f) << "falling freely all the while";
  EXPECT_GT(m->object().forward().x, 0.99f) << "turned to face +x";
}

TEST_F(MotorTest, WalkingWithoutWishesStopsTurningAtOnceAndBrakesInAStep) {
  auto* m = robot<FreeMovementMotor>("Walker", {0, 10, 0}, false);
  RigidBody* rb = m->body();
  rb->setVelocity({3, 0, -2});
  rb->setAngularVelocity({0, 2, 0});
  frame();
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-4f);
  // 50 × the speed for one step of 0.02 s takes all of it.
  EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-3f);
}

TEST_F(MotorTest, WalkingYawRateIsTheHeadingErrorInDegreesTimesTheSmoothing) {
  struct Case {
    Vec3 facing;
    float rate;  // rad/s about up
  };
  for (const Case& c : {Case{{std::sin(10 * kDeg2Rad), 0, std::cos(10 * kDeg2Rad)}, 3.0f},
                        Case{{-std::sin(10 * kDeg2Rad), 0.5f, std::cos(10 * kDeg2Rad)}, -3.0f},
                        Case{{1, 0, 0}, 7.0f}}) {  // 27 rad/s asked, the body's cap holds it at 7
    auto* m = robot<FreeMovementMotor>("Turner", {0, 10, 0}, false);
    m->facingDirection = c.facing;
    m->movementDirection = Vec3(0, 0, -1);  // not where it faces: facing wins
    frame();
    EXPECT_NEAR(m->body()->angularVelocity().y, c.rate, 0.01f) << c.facing.x;
    engine.destroyNow(&m->object());
  }
}

TEST_F(MotorTest, HoveringPullsAllThreeAxesAndSpinsTowardsTheFacing) {
  auto* m = robot<HoverMovementMotor>("Drone", {0, 10, 0}, false);
  m->movementDirection = Vec3(0, 1, 0);
  m->facingDirection = Vec3(1, 0, 0);
  frame();
  // (5 - 0) × 2 m/s² for 0.02 s.
  EXPECT_NEAR(m->body()->velocity().y, 0.2f, 0.01f);
  EXPECT_GT(m->body()->angularVelocity().y, 0.0f);
  seconds(3);
  EXPECT_GT(m->body()->velocity().y, 4.5f);
  EXPECT_GT(m->object().forward().x, 0.9f);
}

TEST_F(MotorTest, HoveringTurnsTheShortWayWhicheverSignItsOrientationIsWrittenWith) {
  for (float sign : {1.0f, -1.0f}) {
    auto* m = robot<HoverMovementMotor>("Drone", {0, 10, 0}, false);
    // Yawed 10 degrees to the right, asked to face straight ahead: a small turn to the left.
    Quat yawed = angleAxis(10, kUp);
    m->object().setRotation(Quat(sign * yawed.w, sign * yawed.x, sign * yawed.y, sign * yawed.z));
    m->facingDirection = kForward;
    frame();
    EXPECT_LT(m->body()->angularVelocity().y, 0.0f) << sign;
    engine.destroyNow(&m->object());
  }
}

TEST_F(MotorTest, HoveringToTheLeftRollsAboutTheForwardAxis) {
  auto* m = robot<HoverMovementMotor>("Drone", {0, 10, 0}, false);
  m->movementDirection = -m->object().right();
  m->facingDirection = m->object().forward();
  frame();
  EXPECT_GT(glm::dot(m->body()->angularVelocity(), kForward), 0.0f);
}

TEST_F(MotorTest, HoveringAgainstTheLevelLiftsItselfButNotAgainstABody) {
  SceneObject* wall = engine.createObject("Wall");
  wall->setPosition({0, 10, 1.2f});
  wall->addComponent<BoxCollider>()->setSize({4, 4, 1});
  auto* scraping = robot<HoverMovementMotor>("Scraper", {0, 10, 0}, false);
  scraping->movementDirection = Vec3(0, 0, 1);  // pressing into the wall

  SceneObject* crate = engine.createObject("Crate");
  crate->setPosition({20, 10, 1.2f});
  crate->addComponent<BoxCollider>()->setSize({4, 4, 1});
  crate->addComponent<RigidBody>()->setKinematic(true);
  auto* pushing = robot<HoverMovementMotor>("Pusher", {20, 10, 0}, false);
  pushing->movementDirection = Vec3(0, 0, 1);

  frames(25);
  EXPECT_GT(scraping->body()->velocity().y, 2.0f) << "about 1 m/s more for every step in contact";
  EXPECT_NEAR(pushing->body()->velocity().y, 0.0f, 0.2f);
}

TEST_F(MotorTest, AMotorWithoutABodyWarnsWithItsObjectAndStandsStill) {
  auto* walker = engine.createObject("Sentry")->addComponent<FreeMovementMotor>();
  auto* hover = engine.createObject("Buoy")->addComponent<HoverMovementMotor>();
  walker->movementDirection = Vec3(1, 0, 0);
  hover->movementDirection = Vec3(1, 0, 0);
  frames(3);
  EXPECT_EQ(warnings("FreeMovementMotor on Sentry has no RigidBody to move; it stands still"), 1);
  EXPECT_EQ(warnings("HoverMovementMotor on Buoy has no RigidBody to move; it stands still"), 1);
  EXPECT_EQ(walker->object().position(), Vec3(0.0f));
  // The bare base moves nothing, so a scene cannot place it on its own; its members can.
  const platform::TypeInfo* base = platform::TypeRegistry::instance().find("MovementMotor");
  ASSERT_NE(base, nullptr);
  EXPECT_FALSE(base->create);
  EXPECT_TRUE(platform::TypeRegistry::instance().find("FreeMovementMotor")->create);
}

}  // namespace
