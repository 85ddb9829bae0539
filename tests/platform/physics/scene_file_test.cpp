/*
 * Loads JSON scene documents through the engine's scene store and checks the live objects,
 * components and physics world that come out. The first test follows one good document from load
 * to simulation: settings and component fields are read back before time advances, then the engine
 * runs so that the trigger and the character controller can act on them. The second gives a
 * document with two mistakes and checks that both are reported while the object still answers
 * queries. Engine, world and event counts come from the shared PhysicsTest fixture.
 */
#include "physics_fixture.h"

#include "platform/scene/scene_store.h"

namespace physics_test {
namespace {

// A scene file sets every field by its reflected name; the physics settings section and
// inline physic materials come with it.
TEST_F(PhysicsTest, ASceneFileBuildsBodiesCollidersAndSettings) {
  Json doc = Json::parse(R"({
    "settings": {"physics": {"gravity": [0, -5, 0], "ignoreLayerCollisions": [[8, 9]]}},
    "assets": {"physicMaterial": {"Rubber": {"friction": 0.9, "bounciness": 0.8}}},
    "objects": [
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20], "sharedMaterial": "Rubber"}]},
      {"name": "Zone", "position": [0, 1, 0],
       "components": [{"type": "SphereCollider", "radius": 1.5, "isTrigger": true}, {"type": "PhysicsProbe"}]},
      {"name": "Crate", "position": [0, 6, 0],
       "components": [{"type": "PhysicsProbe"},
                      {"type": "CapsuleCollider", "radius": 0.3, "height": 1.2, "direction": 2, "center": [0, 0, 0]},
                      {"type": "RigidBody", "mass": 3, "drag": 0, "maxAngularVelocity": 20, "velocity": [1, 0, 0]}]},
      {"name": "Player", "position": [5, 1.1, 0],
       "components": [{"type": "CharacterController", "radius": 0.4, "height": 1.8, "slopeLimit": 50,
                       "stepOffset": 0.4, "skinWidth": 0.05, "minMoveDistance": 0}]}
    ]})");
  SceneLoadReport report = engine.scenes().loadFromJson(doc, "physics");
  ASSERT_TRUE(report.ok()) << report.errors.front();
  EXPECT_EQ(world->gravity(), Vec3(0, -5, 0));
  // The file lists the pair as [8, 9]; asking with the layers swapped shows that the order does
  // not matter.
  EXPECT_TRUE(world->layerCollisionIgnored(9, 8));

  SceneObject* crate = engine.find("Crate");
  auto* body = crate->getComponent<RigidBody>();
  auto* capsule = crate->getComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(body->mass(), 3.0f);
  EXPECT_EQ(capsule->direction(), 2);
  EXPECT_EQ(capsule->attachedBody(), body);  // the collider came first, the body took it
  // Direction 2 lays the capsule along z, so z measures the full height of 1.2 and x the diameter,
  // 2 * 0.3 = 0.6.
  Bounds b = capsule->bounds();
  EXPECT_NEAR(b.size().z, 1.2f, 1e-5f);
  EXPECT_NEAR(b.size().x, 0.6f, 1e-5f);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-6f);

  auto* floorCollider = engine.find("Floor")->getComponent<Collider>();
  ASSERT_TRUE(floorCollider->sharedMaterial());
  EXPECT_FLOAT_EQ(floorCollider->sharedMaterial()->bounciness, 0.8f);

  // Drifting along x at 1 m/s, the crate touches the zone's sphere after about 1.2 s, so 1.6 s is
  // enough for one enter on each side.
  engine.runSeconds(1.6, 0.02f);  // falls 5 m at 5 m/s²... into the zone on the way
  EXPECT_EQ(count("Zone:enter:Crate"), 1);
  EXPECT_EQ(count("Crate:enter:Zone"), 1);

  auto* cc = engine.find("Player")->getComponent<CharacterController>();
  EXPECT_FLOAT_EQ(cc->stepOffset(), 0.4f);
  // The floor's top is at y = 0 (centre -0.5, height 1) and the player's foot at 1.1 - 0.9 = 0.2.
  // A move of 0.5 down is longer than that gap, so the floor must stop it with the centre near
  // 0.9.
  cc->move(Vec3(0, -0.5f, 0));
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(engine.find("Player")->position().y, 0.9f, 0.03f);
}

TEST_F(PhysicsTest, UnknownFieldsAndBadMaterialsAreReportedAndTheRestLoads) {
  // The friction is a string where a number belongs, and "sizes" is not a field of BoxCollider.
  // Each mistake counts as one error.
  Json doc = Json::parse(R"({
    "assets": {"physicMaterial": {"Odd": {"friction": "high"}}},
    "objects": [{"name": "A", "components": [{"type": "BoxCollider", "sizes": [1, 1, 1]}]}]})");
  SceneLoadReport report = engine.scenes().loadFromJson(doc, "bad");
  ASSERT_EQ(report.errors.size(), 2u);
  ASSERT_TRUE(engine.find("A"));
  RaycastHit hit;
  // The hit shows that A kept its box collider although the only field given for it was rejected.
  EXPECT_TRUE(world->raycast(Vec3(0, 5, 0), -kUp, hit));
}

}  // namespace
}  // namespace physics_test
