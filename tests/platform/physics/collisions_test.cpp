/*
 * These tests check which contact notifications two colliding objects receive, what data those
 * carry, and how ignored pairs, layers and materials change the outcome. The fixture hangs a ball
 * above a static ground and puts a probe on both, so each side writes entries such as "Ball:hit:G"
 * to one shared journal. Tests usually run landingStep() first, clear the journal when they count
 * later events, and then match entries by prefix. Collision details are read from the probes
 * instead.
 */
#include "physics_fixture.h"

#include "platform/scene/assets.h"

namespace physics_test {
namespace {

struct CollisionTest : PhysicsTest {
  SceneObject* ground = nullptr;
  SceneObject* ball = nullptr;
  void SetUp() override {
    // Has to come first: it clears the journal, installs physics and sets the world that the
    // objects below rely on.
    PhysicsTest::SetUp();
    ground = floor("G");
    probe(ground);
    ball = object("Ball", Vec3(0, 1, 0));
    sphere(ball, 0.5f);
    body(ball, true);
    probe(ball);
  }
  // Returns the one-based step of the first landing, or -1 after 200 steps, so callers assert a
  // result above 0. From y = 1 the ball falls 0.5 m, about 16 steps. The journal is not cleared
  // here, so an earlier landing would count at once.
  int landingStep() {
    for (int i = 1; i <= 200; ++i) {
      step();
      if (count("Ball:hit:G")) return i;
    }
    return -1;
  }
};

TEST_F(CollisionTest, LandingGivesContactsWithNormalsPointingAtEachSide) {
  ASSERT_GT(landingStep(), 0);
  PhysicsProbe* mine = ball->getComponent<PhysicsProbe>();
  PhysicsProbe* theirs = ground->getComponent<PhysicsProbe>();
  ASSERT_EQ(mine->collisions.size(), 1u);
  ASSERT_EQ(theirs->collisions.size(), 1u);
  const Collision& c = mine->collisions[0];
  EXPECT_EQ(c.collider, ground->getComponent<Collider>());
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.thisCollider, ball->getComponent<Collider>());
  ASSERT_GE(c.contactCount, 1);
  EXPECT_NEAR(c.contact(0).normal.y, 1.0f, 1e-3f);  // out of the ground, towards the ball
  EXPECT_NEAR(c.contact(0).point.y, 0.0f, 0.02f);   // on the ground's surface
  // The value is the other side's velocity minus one's own: 0 - (-3.1) is about 3.1 after a 0.5 m
  // fall. The ground's probe sees the same amount with the opposite sign.
  EXPECT_GT(c.relativeVelocity.y, 2.0f);            // the ground rises at the falling ball
  const Collision& g = theirs->collisions[0];
  EXPECT_EQ(g.collider, ball->getComponent<Collider>());
  EXPECT_EQ(g.rigidbody, ball->getComponent<RigidBody>());
  EXPECT_NEAR(g.contact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
}

TEST_F(CollisionTest, TouchingStaysEveryStepAndLiftingParts) {
  ASSERT_GT(landingStep(), 0);
  journal().clear();
  step(5);
  EXPECT_EQ(count("Ball:touch:G"), 5);
  EXPECT_EQ(count("G:touch:Ball"), 5);
  EXPECT_EQ(count("Ball:hit"), 0);
  ball->setPosition(Vec3(0, 5, 0));
  step();
  EXPECT_EQ(count("Ball:part:G"), 1);
  EXPECT_EQ(count("G:part:Ball"), 1);
}

TEST_F(CollisionTest, DisablingTheGroundPartsAtOnceAndTheBallFallsOn) {
  ASSERT_GT(landingStep(), 0);
  step(150);  // long enough to fall asleep on it
  ASSERT_TRUE(ball->getComponent<RigidBody>()->isSleeping());
  journal().clear();
  ground->setActive(false);
  // Read before any step: both sides must be told during setActive itself.
  EXPECT_EQ(count("Ball:part:G"), 1);
  EXPECT_EQ(count("G:part:Ball"), 1);
  step(10);
  // Ten steps of fall from rest at 0.5 cover about 0.22 m, ending near 0.28. A sleeping ball that
  // woke one step late would still be near 0.32.
  EXPECT_LT(ball->position().y, 0.3f);
}

TEST_F(CollisionTest, AnIgnoredPairFallsThrough) {
  world->ignoreCollision(*ball->getComponent<Collider>(), *ground->getComponent<Collider>());
  step(60);
  EXPECT_EQ(count("Ball:hit"), 0);
  // The ground is 1 m thick, so below -1 the ball's centre has passed its underside.
  EXPECT_LT(ball->position().y, -1.0f);
}

TEST_F(CollisionTest, AShotSpawnedInsideItsShooterIgnoresItFromTheFirstStep) {
  SceneObject* shooter = object("Shooter", Vec3(5, 3, 0));
  Collider* hull = sphere(shooter, 1.0f);
  body(shooter);
  probe(shooter);
  step();
  SceneObject* shot = object("Shot", Vec3(5, 3, 0));
  Collider* c = sphere(shot, 0.1f);
  RigidBody* b = body(shot);
  probe(shot);
  // No step may run between creating the shot and this call, or the overlap would already count as
  // a collision. Five steps at 20 m/s carry the shot 2 m, out through the 1 m hull, so leaving is
  // covered too.
  world->ignoreCollision(*c, *hull);
  b->setVelocity(Vec3(20, 0, 0));
  step(5);
  EXPECT_EQ(count("Shot:hit"), 0);
  EXPECT_EQ(count("Shooter:hit"), 0);
  EXPECT_NEAR(b->velocity().x, 20.0f, 1e-3f);
  EXPECT_NEAR(shooter->position().x, 5.0f, 1e-4f);
}

TEST_F(CollisionTest, IgnoredLayersFallThroughAndKinematicBodiesRaiseNothingAgainstStatics) {
  ball->setLayer(9);
  world->ignoreLayerCollision(9, 0);
  // The box is sunk half a metre into the ground and stands clear of the ball's path, so an empty
  // journal shows that this overlap was not reported.
  SceneObject* k = object("K", Vec3(3, 0, 0));
  box(k, Vec3(1));
  body(k, false, true);
  probe(k);
  step(60);
  EXPECT_LT(ball->position().y, -1.0f);
  EXPECT_TRUE(journal().empty());
}

TEST_F(CollisionTest, TwoBodiesBothHear) {
  SceneObject* other = object("Other", Vec3(0, 3, 0));
  sphere(other, 0.5f);
  body(other, true);
  probe(other);
  // Stops at the step in which Other hears of the hit, so Ball's entry must have come by that same
  // step.
  for (int i = 0; i < 200 && !count("Other:hit:Ball"); ++i) step();
  EXPECT_EQ(count("Other:hit:Ball"), 1);
  EXPECT_EQ(count("Ball:hit:Other"), 1);
  EXPECT_EQ(other->getComponent<PhysicsProbe>()->collisions.back().rigidbody, ball->getComponent<RigidBody>());
}

TEST_F(CollisionTest, TheAuthoredMaterialComesBackAndBouncinessBounces) {
  auto rubber = std::make_shared<PhysicMaterial>();
  rubber->setName("Rubber");
  rubber->bounciness = 1.0f;
  engine.assets().add(PhysicMaterial::kAssetKind, rubber);
  ground->getComponent<Collider>()->setSharedMaterial(engine.assets().get<PhysicMaterial>("Rubber"));
  ball->setPosition(Vec3(0, 3, 0));
  ASSERT_GT(landingStep(), 0);
  EXPECT_EQ(ball->getComponent<PhysicsProbe>()->collisions[0].collider->sharedMaterial().get(), rubber.get());
  step(5);
  // A fall of 2.5 m lands at about 7 m/s, and five steps of gravity take off about 1, so passing 3
  // needs a strong rebound.
  EXPECT_GT(ball->getComponent<RigidBody>()->velocity().y, 3.0f);  // on its way back up
}

TEST_F(CollisionTest, MaterialsLoadFromAssetDescriptions) {
  std::string error;
  auto a = engine.assets().load(PhysicMaterial::kAssetKind, "Ice", {{"friction", 0.05}, {"bounciness", 0.2}}, error);
  auto m = std::dynamic_pointer_cast<PhysicMaterial>(a);
  ASSERT_TRUE(m) << error;
  EXPECT_FLOAT_EQ(m->friction, 0.05f);
  EXPECT_FLOAT_EQ(m->bounciness, 0.2f);
  // A value of the wrong type must yield no asset, and the error has to name the offending key.
  EXPECT_FALSE(engine.assets().load(PhysicMaterial::kAssetKind, "Bad", {{"friction", "slippery"}}, error));
  EXPECT_NE(error.find("friction"), std::string::npos);
}

}  // namespace
}  // namespace physics_test
