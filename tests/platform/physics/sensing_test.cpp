// A trigger volume that senses one object: only that object's colliders pair with it; the
// rest of the world passes through unnoticed on both sides; queries still find the volume.
#include "physics_fixture.h"

namespace physics_test {
namespace {

struct SensingTest : PhysicsTest {
  SceneObject* volume = nullptr;
  SceneObject* quarry = nullptr;
  SceneObject* passer = nullptr;
  SphereCollider* sensor = nullptr;

  void build() {
    volume = object("V", Vec3(0));
    sensor = sphere(volume, 3.0f, true);
    volume->addComponent("NavAgent");  // moves, as a monster's awareness sphere does
    probe(volume);
    quarry = object("Q", Vec3(10, 0, 0));
    sphere(quarry, 0.5f);
    body(quarry, false, true);
    probe(quarry);
    passer = object("P", Vec3(0.5f, 0, 0));
    sphere(passer, 0.5f);
    body(passer, false, true);
    probe(passer);
    sensor->senseOnly(ObjectRef(quarry));
  }
};

TEST_F(SensingTest, OnlyTheSensedObjectEntersStaysAndLeaves) {
  build();
  step();
  EXPECT_EQ(count("V:enter"), 0);
  EXPECT_EQ(count("P:enter"), 0);
  quarry->setPosition(Vec3(1, 0, 0));
  step(2);
  EXPECT_EQ(count("V:enter:Q"), 1);
  EXPECT_EQ(count("Q:enter:V"), 1);
  EXPECT_EQ(count("V:stay:Q"), 2);
  EXPECT_EQ(count("V:enter:P") + count("P:enter:V") + count("V:stay:P"), 0);
  quarry->setPosition(Vec3(10, 0, 0));
  step();
  EXPECT_EQ(count("V:exit:Q"), 1);
  EXPECT_EQ(count("Q:exit:V"), 1);
}

TEST_F(SensingTest, TheVolumeFollowsItsObjectAndSensingCanBeLifted) {
  build();
  quarry->setPosition(Vec3(20, 0, 0));
  volume->setPosition(Vec3(19, 0, 0));
  step();
  EXPECT_EQ(count("V:enter:Q"), 1);
  EXPECT_EQ(count("V:exit:P"), 0);
  sensor->senseOnly(ObjectRef());  // notices everything again
  passer->setPosition(Vec3(18, 0, 0));
  step();
  EXPECT_EQ(count("V:enter:P"), 1);
  EXPECT_EQ(count("V:exit:Q"), 0);  // the sensed pair went on without a break
  EXPECT_EQ(count("V:enter:Q"), 1);
}

TEST_F(SensingTest, QueriesThatTakeTriggersStillFindTheVolume) {
  build();
  step();
  auto found = world->overlapSphere(Vec3(2, 0, 0), 0.2f, kAllLayers, QueryTriggers::Collide);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->object(), volume);
  EXPECT_TRUE(world->overlapSphere(Vec3(2, 0, 0), 0.2f, kAllLayers, QueryTriggers::Ignore).empty());
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(-10, 0, 0), Vec3(1, 0, 0), hit, 100.0f, kDefaultRaycastLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.object(), volume);
  EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
}

TEST_F(SensingTest, ADestroyedQuarryLeavesTheVolumeSensingNothing) {
  build();
  quarry->setPosition(Vec3(1, 0, 0));
  step();
  EXPECT_EQ(count("V:enter:Q"), 1);
  engine.destroyNow(quarry);
  step(2);
  EXPECT_EQ(count("V:enter:P"), 0);
  EXPECT_EQ(count("V:stay:P"), 0);
}

}  // namespace
}  // namespace physics_test
