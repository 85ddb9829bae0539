#include "physics_fixture.h"

namespace physics_test {
namespace {

// A controller 2 m tall standing on the floor (its object at the capsule's centre).
struct ControllerTest : PhysicsTest {
  CharacterController* cc = nullptr;
  void SetUp() override {
    PhysicsTest::SetUp();
    floor();
    SceneObject* o = object("Player", Vec3(0, 1.0f, 0));
    cc = o->addComponent<CharacterController>();
    probe(o);
    settle();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) cc->move(Vec3(0, -0.1f, 0));
  }
  // Walks along +z at 3 m/s with gravity for `seconds`.
  void walk(float seconds, Vec3 dir = kForward) {
    float vy = 0;
    for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
      vy = cc->isGrounded() ? -1.0f : vy - 9.81f * 0.02f;
      cc->move(dir * (3.0f * 0.02f) + Vec3(0, vy * 0.02f, 0));
    }
  }
  float feet() const { return cc->object().position().y - 1.0f; }
  SceneObject* ramp(float degrees) {
    // A wide slab tilted about x, rising along +z, its lower edge near z = 1.
    SceneObject* r = object("Ramp", Vec3(0, 0, 0));
    r->setRotation(angleAxis(-degrees, kRight));
    float len = 10.0f;
    r->setPosition(Vec3(0, std::sin(degrees * kDeg2Rad) * len * 0.5f - 0.05f, 1.0f + std::cos(degrees * kDeg2Rad) * len * 0.5f));
    box(r, Vec3(6, 0.1f, len));
    return r;
  }
};

TEST_F(ControllerTest, StandsGroundedOnTheFloor) {
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(feet(), 0.0f, 0.03f);
  EXPECT_TRUE(cc->collisionFlags() & kCollidedBelow);
  cc->move(Vec3(0, 1.0f, 0));
  EXPECT_FALSE(cc->isGrounded());
}

struct SlopeCase {
  const char* name;
  float degrees;
  bool climbs;
};

class ControllerSlopes : public ControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(ControllerSlopes, ClimbsSlopesUpToTheLimitOnly) {
  ramp(GetParam().degrees);
  walk(2.0f);  // 6 m of walking
  if (GetParam().climbs) {
    EXPECT_GT(feet(), 1.5f);
    EXPECT_TRUE(cc->isGrounded());
  } else {
    EXPECT_LT(feet(), 0.4f);
    EXPECT_LT(cc->object().position().z, 1.6f);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, ControllerSlopes,
                         ::testing::Values(SlopeCase{"Gentle20", 20, true}, SlopeCase{"Walkable40", 40, true},
                                           SlopeCase{"Steep60", 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
  const char* name;
  float height;
  bool climbs;
};

class ControllerSteps : public ControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ControllerSteps, StepsUpToTheStepOffsetOnly) {
  SceneObject* s = object("Step", Vec3(0, GetParam().height * 0.5f, 3.0f));
  box(s, Vec3(6, GetParam().height, 2));
  walk(1.2f);
  if (GetParam().climbs) {
    EXPECT_NEAR(feet(), GetParam().height, 0.05f);
    EXPECT_GT(cc->object().position().z, 2.5f);
  } else {
    EXPECT_NEAR(feet(), 0.0f, 0.05f);
    EXPECT_LT(cc->object().position().z, 2.0f);
    EXPECT_TRUE(cc->collisionFlags() & kCollidedSides);
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, ControllerSteps,
                         ::testing::Values(StepCase{"Low", 0.25f, true}, StepCase{"High", 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A doorway's lintel clears the head but not the head lifted by a step: the walk under it
// must not be stopped by the step it did not need.
TEST_F(ControllerTest, WalksUnderALintelLowerThanItsHeadPlusAStep) {
  SceneObject* lintel = object("Lintel", Vec3(0, 2.5f, 3.0f));
  box(lintel, Vec3(6, 0.8f, 0.2f));  // underside at 2.1 m, the head at 2 m, a step lifts it to 2.3 m
  walk(2.0f);
  EXPECT_GT(cc->object().position().z, 5.0f);
  EXPECT_NEAR(feet(), 0.0f, 0.05f);
}

TEST_F(ControllerTest, SlidesAlongAWallItMeetsAtAnAngle) {
  SceneObject* wall = object("Wall", Vec3(0, 1, 2));
  box(wall, Vec3(20, 2, 1));
  walk(1.0f, glm::normalize(Vec3(1, 0, 1)));
  Vec3 p = cc->object().position();
  EXPECT_LT(p.z, 2.0f - 0.5f - 0.5f + 0.05f);  // stopped at the wall
  EXPECT_GT(p.x, 1.5f);                        // but kept sliding sideways
}

TEST_F(ControllerTest, HitsNameTheColliderItsBodyAndTheMoveOncePerCollider) {
  SceneObject* crate = object("Crate", Vec3(0, 0.5f, 1.2f));
  box(crate, Vec3(1));
  RigidBody* rb = body(crate, true);
  auto* p = cc->object().getComponent<PhysicsProbe>();
  p->hits.clear();
  cc->move(Vec3(0, -0.02f, 0.5f));
  ASSERT_EQ(p->hits.size(), 2u);  // the floor and the crate
  const ControllerHit* h = p->hits[0].collider == crate->getComponent<Collider>() ? &p->hits[0] : &p->hits[1];
  EXPECT_EQ(h->collider, crate->getComponent<Collider>());
  EXPECT_EQ(h->rigidbody, rb);
  EXPECT_EQ(h->controller, cc);
  EXPECT_NEAR(h->normal.z, -1.0f, 1e-3f);
  EXPECT_NEAR(h->moveDirection.z, glm::normalize(Vec3(0, -0.02f, 0.5f)).z, 1e-5f);
  EXPECT_NEAR(h->moveLength, glm::length(Vec3(0, -0.02f, 0.5f)), 1e-5f);
  // The crate blocked the move: the controller is not inside it.
  EXPECT_LT(cc->object().position().z, 0.2f + 0.05f);
}

TEST_F(ControllerTest, VelocityIsTheMoveOverTheFrameTime) {
  auto* p = cc->object().getComponent<PhysicsProbe>();
  step();  // the probe starts
  Vec3 measured(0.0f);
  p->onStep = [&](PhysicsProbe&) {
    cc->move(Vec3(0.04f, -0.01f, 0));
    measured = cc->velocity();
  };
  step();
  EXPECT_NEAR(measured.x, 0.04f / 0.02f, 1e-3f);
}

TEST_F(ControllerTest, ATeleportByCodeIsWhereTheNextMoveStarts) {
  cc->object().setPosition(Vec3(5, 1, 5));
  cc->move(Vec3(0, -0.05f, 0));
  EXPECT_NEAR(cc->object().position().x, 5.0f, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(5, 5, 5), -kUp, hit));
  EXPECT_EQ(hit.collider, cc);
}

TEST_F(ControllerTest, StartingInsideSomethingPushesOut) {
  SceneObject* block = object("Block", Vec3(0.9f, 1, 0));
  box(block, Vec3(1, 4, 4));
  cc->move(Vec3(0, -0.01f, 0));
  EXPECT_LT(cc->object().position().x, 0.9f - 0.5f - 0.5f + 0.02f);
}

// A shot flying into the player while the player keeps moving: the controller must not
// step out of the shot before the physics step reports the collision.
TEST_F(ControllerTest, AShotFlyingIntoAMovingControllerHitsIt) {
  SceneObject* shot = object("Shot", Vec3(0, 1.0f, -4));
  sphere(shot, 0.1f);
  body(shot)->setVelocity(Vec3(0, 0, 20));
  probe(shot);
  for (int i = 0; i < 30 && count("Shot:hit:Player") == 0; ++i) {
    cc->move(Vec3(0.01f, -0.01f, 0));  // the motor moves the body every frame
    step();
  }
  EXPECT_EQ(count("Shot:hit:Player"), 1);
  EXPECT_EQ(count("Player:hit:Shot"), 1);
}

}  // namespace
}  // namespace physics_test
