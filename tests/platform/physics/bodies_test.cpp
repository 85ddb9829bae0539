/*
 * These tests drive rigid bodies through short runs of fixed steps and compare speed, spin,
 * position and sleep state with hand-computed values. Most bodies come from free(), which strips
 * gravity and drag so that what a test applies is all that changes the motion. Forces are queued
 * by a call and show in the velocity only after step(), while setters such as sleep() and
 * setVelocity() are read back at once. Bodies that should fall or stay kinematic are switched over
 * after creation.
 */
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Has to equal the frame length used by the fixture's step(), because the expected values are
// worked out from it.
constexpr float kDt = 0.02f;

struct BodyTest : PhysicsTest {
  // Mass 2 keeps force and acceleration apart: with 1 kg both would give the same speed. Without
  // drag or gravity a speed once gained stays constant, so a later change means another push.
  RigidBody* free(const char* name, Vec3 pos, float mass = 2.0f) {
    SceneObject* o = object(name, pos);
    sphere(o, 0.5f);
    RigidBody* b = body(o);
    b->setMass(mass);
    b->setDrag(0.0f);
    b->setAngularDrag(0.0f);
    return b;
  }
};

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedSpeed;  // for 10 units on 2 kg over one 0.02 s step
};

class ForceModes : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ActInExactlyOneStep) {
  RigidBody* b = free("B", Vec3(0));
  b->addForce(Vec3(10, 0, 0), GetParam().mode);
  step();
  EXPECT_NEAR(b->velocity().x, GetParam().expectedSpeed, 1e-4f);
  // Three more steps show that the push was used up. A Force left in place would add 0.1 m/s per
  // step and reach 0.4 instead of 0.1.
  step(3);
  EXPECT_NEAR(b->velocity().x, GetParam().expectedSpeed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2.0f * kDt},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * kDt},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, AForceFromAPhysicsStepCallActsInThatStepOnly) {
  RigidBody* b = free("B", Vec3(0));
  PhysicsProbe* p = probe(&b->object());
  step();  // the probe starts
  int calls = 0;
  p->onStep = [&](PhysicsProbe&) {
    // The callback runs in later steps too, but the counter lets it push just once. The second
    // gain of 0.04 m/s checked below therefore comes from the force added between frames.
    if (calls++ == 0) b->addForce(Vec3(0, 0, 4));
  };
  step();
  EXPECT_NEAR(b->velocity().z, 4.0f / 2.0f * kDt, 1e-5f);
  // A force added between frames that have no step waits for the next step.
  b->addForce(Vec3(0, 0, 4));
  // A 1 ms frame is too short for a step, so the speed stays at 0.04. The 19 ms frame brings the
  // total to 20 ms, one step runs, and the waiting force raises it to 0.08.
  engine.runFrame(0.001f);
  EXPECT_NEAR(b->velocity().z, 4.0f / 2.0f * kDt, 1e-5f);
  engine.runFrame(0.019f);
  EXPECT_NEAR(b->velocity().z, 2 * 4.0f / 2.0f * kDt, 1e-5f);
}

TEST_F(BodyTest, RelativeForceAndTorqueUseTheRightAxes) {
  RigidBody* b = free("B", Vec3(0));
  b->object().setRotation(angleAxis(90, kUp));  // local +z is world +x
  b->addRelativeForce(Vec3(0, 0, 1), ForceMode::VelocityChange);
  b->addTorque(Vec3(0, 2, 0), ForceMode::VelocityChange);
  step();
  EXPECT_NEAR(b->velocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(b->velocity().z, 0.0f, 1e-4f);
  EXPECT_NEAR(b->angularVelocity().y, 2.0f, 1e-4f);
}

TEST_F(BodyTest, ExplosionPushesAwayWithLinearFalloffInsideItsRadius) {
  RigidBody* nearB = free("Near", Vec3(2.5f, 0, 0));  // surface 2 m from the blast
  RigidBody* farB = free("Far", Vec3(0, 0, 6.5f));    // surface 6 m away
  RigidBody* outB = free("Out", Vec3(-9, 0, 0));      // beyond the radius
  // Falloff is measured to the sphere's surface, 0.5 m nearer than its centre. Near gets 10 * (1 -
  // 2/8) = 7.5, or 3.75 m/s on 2 kg; Far gets 2.5, or 1.25 m/s; Out's surface is at 8.5 m, past
  // the 8 m radius.
  for (RigidBody* b : {nearB, farB, outB}) b->addExplosionForce(10.0f, Vec3(0), 8.0f, 0.0f, ForceMode::Impulse);
  step();
  EXPECT_NEAR(nearB->velocity().x, 10.0f * (1 - 2.0f / 8.0f) / 2.0f, 1e-3f);
  EXPECT_NEAR(nearB->velocity().y, 0.0f, 1e-4f);
  EXPECT_NEAR(farB->velocity().z, 10.0f * (1 - 6.0f / 8.0f) / 2.0f, 1e-3f);
  EXPECT_EQ(outB->velocity(), Vec3(0.0f));
}

TEST_F(BodyTest, ExplosionUpwardsModifierLiftsABodyLevelWithTheBlast) {
  RigidBody* b = free("B", Vec3(3, 0, 0));
  b->addExplosionForce(10.0f, Vec3(0), 10.0f, 3.0f, ForceMode::VelocityChange);
  step();
  Vec3 v = b->velocity();
  EXPECT_GT(v.y, 0.0f);
  EXPECT_NEAR(v.y, v.x, 1e-3f);  // from 3 m below the blast: 45 degrees up
}

TEST_F(BodyTest, AngularSpeedIsCappedAtSevenRadiansPerSecondUnlessRaised) {
  RigidBody* b = free("B", Vec3(0));
  b->setAngularVelocity(Vec3(0, 30, 0));
  EXPECT_NEAR(glm::length(b->angularVelocity()), 7.0f, 1e-4f);
  // Raising the limit does not bring back the 30 that was cut to 7. The torque adds 30 to those 7,
  // giving 37, which fits under the new limit of 50.
  b->setMaxAngularVelocity(50);
  b->addTorque(Vec3(0, 30, 0), ForceMode::VelocityChange);
  step();
  EXPECT_NEAR(b->angularVelocity().y, 37.0f, 1e-3f);
  // Freezing must clear the 37 rad/s already there as well as refuse the new torque, hence the
  // exact zero.
  b->setFreezeRotation(true);
  b->addTorque(Vec3(0, 5, 0), ForceMode::VelocityChange);
  step();
  EXPECT_EQ(b->angularVelocity(), Vec3(0.0f));
}

TEST_F(BodyTest, GravityKinematicAndTheObjectPoseFollowTheSimulation) {
  RigidBody* falling = free("F", Vec3(0, 10, 0));
  falling->setUseGravity(true);
  RigidBody* kin = free("K", Vec3(5, 10, 0));
  kin->setUseGravity(true);
  kin->setKinematic(true);
  step(50);
  // One second of fall is 4.905 m by formula, but 0.02 s steps that update speed before position
  // give 9.81 * 0.0004 * 1275 = 5.003 m. The tolerance has to cover that difference.
  EXPECT_NEAR(falling->object().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(falling->velocity().y, -9.81f, 0.05f);
  EXPECT_EQ(kin->object().position(), Vec3(5, 10, 0));
  // A pose written by code teleports the body and keeps its velocity.
  falling->object().setPosition(Vec3(0, 20, 0));
  step();
  // With its speed kept, the body drops about 0.2 m in this step. Had the teleport reset the
  // speed, it would drop about 0.004 m and miss the tolerance.
  EXPECT_NEAR(falling->object().position().y, 20.0f - 9.9f * kDt, 0.05f);
}

TEST_F(BodyTest, AKinematicBodyMovedByCodePushesADynamicOne) {
  floor();
  RigidBody* kin = free("K", Vec3(-2, 0.5f, 0));
  kin->setKinematic(true);
  RigidBody* ball = free("Ball", Vec3(0, 0.5f, 0));
  ball->setUseGravity(true);
  // Moves of 0.1 m per step carry the pusher from x = -2 to x = 2 at 5 m/s. The two spheres meet
  // when it reaches x = -1, after ten moves.
  for (int i = 0; i < 40; ++i) {
    kin->movePosition(kin->position() + Vec3(0.1f, 0, 0));
    step();
  }
  EXPECT_GT(ball->object().position().x, 1.0f);
}

TEST_F(BodyTest, DragSlowsAndSleepingStopsUntilWoken) {
  RigidBody* b = free("B", Vec3(0));
  b->setDrag(5.0f);
  b->setVelocity(Vec3(10, 0, 0));
  step(10);
  // Each step divides the speed by 1 + 5 * 0.02 = 1.1, so ten steps leave about 3.86 m/s.
  // Multiplying by 0.9 per step would give 3.49, outside the tolerance.
  EXPECT_NEAR(b->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 5.0f * kDt), 10.0f), 0.05f);
  b->sleep();
  EXPECT_TRUE(b->isSleeping());
  Vec3 at = b->object().position();
  step(5);
  EXPECT_EQ(b->object().position(), at);
  b->setVelocity(Vec3(0, 0, 1));
  EXPECT_FALSE(b->isSleeping());
  step();
  EXPECT_GT(b->object().position().z, at.z);
}

TEST_F(BodyTest, AColliderMovedByCodeWakesTheSleepersWhereItWasAndWhereItGoesOnly) {
  // The crate's top is at 0.5 and the spheres reach down to 0.4, so Was overlaps its old place and
  // GoesTo its new one. Between is 4 m from both and must sleep on.
  SceneObject* crate = object("Crate", Vec3(0));
  box(crate, Vec3(1));
  RigidBody* was = free("Was", Vec3(0, 0.9f, 0));
  RigidBody* goesTo = free("GoesTo", Vec3(4, 0.9f, 4));
  RigidBody* between = free("Between", Vec3(0, 0.9f, 4));  // inside the box spanning both places
  step();
  for (RigidBody* b : {was, goesTo, between}) b->sleep();
  crate->setPosition(Vec3(4, 0, 4));
  step();
  EXPECT_FALSE(was->isSleeping());
  EXPECT_FALSE(goesTo->isSleeping());
  EXPECT_TRUE(between->isSleeping());
}

TEST_F(BodyTest, ABodyAddedToAnObjectWithCollidersTakesThemAndGivesThemBackWhenRemoved) {
  floor();
  SceneObject* crate = object("Crate", Vec3(0, 3, 0));
  Collider* c = box(crate, Vec3(1));
  EXPECT_EQ(c->attachedBody(), nullptr);
  RigidBody* b = body(crate, true);
  EXPECT_EQ(c->attachedBody(), b);
  step(100);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);  // it fell and rests on the floor
  crate->removeComponentNow(b);
  EXPECT_EQ(c->attachedBody(), nullptr);
  RaycastHit hit;
  // Removal takes effect without a step, and the ray meets the crate before the floor only if its
  // collider is still in the world.
  ASSERT_TRUE(world->raycast(Vec3(0, 5, 0), -kUp, hit));
  EXPECT_EQ(hit.collider, c);  // still there, now static
  step(10);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, StateSetBeforeTheBodyJoinsIsItsStart) {
  SceneObject* o = object("B", Vec3(0));
  // Collider, body and velocity are all set while the object is inactive; activating it must not
  // reset the 3 m/s, which moves it 0.06 m in the first step.
  o->setActive(false);
  sphere(o, 0.5f);
  RigidBody* b = body(o);
  b->setVelocity(Vec3(3, 0, 0));
  o->setActive(true);
  step();
  EXPECT_NEAR(b->velocity().x, 3.0f, 1e-5f);
  EXPECT_NEAR(o->position().x, 3.0f * kDt, 1e-4f);
}

}  // namespace
}  // namespace physics_test
