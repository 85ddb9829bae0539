#include <random>
#include <set>

#include "physics_fixture.h"
#include "platform/physics/physics_core.h"

namespace physics_test {
namespace {

struct QueryTest : PhysicsTest {
  Collider* wallNear = nullptr;  // x = 5, layer 0
  Collider* wallFar = nullptr;   // x = 10, layer 8
  Collider* volume = nullptr;    // trigger at x = 2
  void SetUp() override {
    PhysicsTest::SetUp();
    wallNear = box(object("Near", Vec3(5, 0, 0)), Vec3(1, 4, 4));
    wallFar = box(object("Far", Vec3(10, 0, 0)), Vec3(1, 4, 4));
    wallFar->object().setLayer(8);
    volume = box(object("Volume", Vec3(2, 0, 0)), Vec3(1, 4, 4), true);
  }
};

TEST_F(QueryTest, RaycastFindsTheClosestHitOnTheMaskedLayers) {
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(0), Vec3(2, 0, 0), hit));  // direction need not be unit
  EXPECT_EQ(hit.collider, wallNear);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_TRUE(world->raycast(Vec3(0), kRight, hit, kInfiniteDistance, 1u << 8));
  EXPECT_EQ(hit.collider, wallFar);
  EXPECT_FALSE(world->raycast(Vec3(0), kRight, hit, 4.0f));  // too short
  EXPECT_FALSE(world->raycast(Vec3(0), Vec3(0), hit));       // no direction
}

TEST_F(QueryTest, TriggersAreSkippedUnlessAskedFor) {
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(0), kRight, hit, 100.0f, kAllLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider, volume);
  ASSERT_TRUE(world->raycast(Vec3(0), kRight, hit, 100.0f, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, wallNear);
}

TEST_F(QueryTest, ARayStartingInsideAColliderPassesOutOfIt) {
  // From inside the near wall: it is not reported, the far one is.
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(5, 0, 0), kRight, hit, 100.0f, kAllLayers));
  EXPECT_EQ(hit.collider, wallFar);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  // Like a creature looking down from inside its own body and awareness volume.
  floor();
  SceneObject* creature = object("Creature", Vec3(-5, 1, 0));
  auto* capsule = creature->addComponent<CapsuleCollider>();
  (void)capsule;
  sphere(creature, 3.0f, true);
  body(creature, false, true);
  ASSERT_TRUE(world->raycast(creature->position(), -kUp, hit, 2.0f, kDefaultRaycastLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider->object().name(), "Floor");
  EXPECT_NEAR(hit.distance, 1.0f, 1e-4f);
}

TEST_F(QueryTest, DefaultRaysSkipTheIgnoreRaycastLayer) {
  wallNear->object().setLayer(kNoRaysLayer);
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(0), kRight, hit));
  EXPECT_EQ(hit.collider, wallFar);
  ASSERT_TRUE(world->raycast(Vec3(0), kRight, hit, 100.0f, kAllLayers));
  EXPECT_EQ(hit.collider, wallNear);
}

TEST_F(QueryTest, RaycastAllComesNearestFirst) {
  auto hits = world->raycastAll(Vec3(20, 0, 0), -kRight, 100.0f, kAllLayers, QueryTriggers::Collide);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, wallFar);
  EXPECT_EQ(hits[1].collider, wallNear);
  EXPECT_EQ(hits[2].collider, volume);
  EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST_F(QueryTest, LinecastTellsWhetherASightLineIsBlocked) {
  EXPECT_FALSE(world->linecast(Vec3(0), Vec3(4, 0, 0)));  // only the trigger lies between
  EXPECT_TRUE(world->linecast(Vec3(0), Vec3(6, 0, 0)));
  EXPECT_FALSE(world->linecast(Vec3(0), Vec3(6, 0, 0), 1u << 8));  // the near wall is not on layer 8
  EXPECT_TRUE(world->linecast(Vec3(0), Vec3(12, 0, 0), 1u << 8));
  RaycastHit hit;
  ASSERT_TRUE(world->linecast(Vec3(12, 0, 0), Vec3(0), hit));
  EXPECT_EQ(hit.collider, wallFar);
  EXPECT_FALSE(world->linecast(Vec3(0, 3, 0), Vec3(12, 3, 0)));  // over the walls
}

TEST_F(QueryTest, SphereOverlapIncludesTriggersHonoursMasksAndKeepsSceneOrder) {
  auto found = world->overlapSphere(Vec3(5, 0, 0), 6.0f);
  ASSERT_EQ(found.size(), 3u);
  // Scene order: Near, Far, Volume (creation order), whatever their distance.
  EXPECT_EQ(found[0], wallNear);
  EXPECT_EQ(found[1], wallFar);
  EXPECT_EQ(found[2], volume);
  // Switching one off and on, or moving them around, does not change the order.
  wallNear->setEnabled(false);
  wallNear->setEnabled(true);
  wallNear->object().setPosition(Vec3(9, 0, 0));
  wallFar->object().setPosition(Vec3(1, 0, 0));
  EXPECT_EQ(world->overlapSphere(Vec3(5, 0, 0), 6.0f), found);
  EXPECT_EQ(world->overlapSphere(Vec3(5, 0, 0), 6.0f, 1u << 8), std::vector<Collider*>{wallFar});
  EXPECT_EQ(world->overlapSphere(Vec3(5, 0, 0), 6.0f, kAllLayers, QueryTriggers::Ignore).size(), 2u);
  EXPECT_TRUE(world->overlapSphere(Vec3(0, 20, 0), 1.0f).empty());
  EXPECT_TRUE(world->checkSphere(Vec3(2, 2.2f, 0), 0.25f));   // grazes the volume's top
  EXPECT_FALSE(world->checkSphere(Vec3(2, 2.3f, 0), 0.25f));
}

TEST_F(QueryTest, QueriesSeeObjectsMovedByCodeBeforeAnyStep) {
  wallNear->object().setPosition(Vec3(5, 50, 0));
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(0), kRight, hit));
  EXPECT_EQ(hit.collider, wallFar);
  step();
  wallNear->object().setPosition(Vec3(3, 0, 0));
  step();
  ASSERT_TRUE(world->raycast(Vec3(0), kRight, hit));
  EXPECT_EQ(hit.collider, wallNear);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST_F(QueryTest, SphereCastStopsWhereTheSphereTouches) {
  RaycastHit hit;
  ASSERT_TRUE(world->sphereCast(Vec3(0), 0.5f, kRight, hit, 100.0f));
  EXPECT_EQ(hit.collider, wallNear);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
  // Past the wall's top edge by less than the radius: it clips the rounded edge.
  ASSERT_TRUE(world->sphereCast(Vec3(0, 2.3f, 0), 0.5f, kRight, hit, 100.0f));
  EXPECT_EQ(hit.collider, wallNear);
  float dy = 0.3f;
  EXPECT_NEAR(hit.distance, 4.5f - std::sqrt(0.25f - dy * dy), 1e-3f);
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
  EXPECT_FALSE(world->sphereCast(Vec3(0, 2.6f, 0), 0.5f, kRight, hit, 100.0f));
}

// The exact tests must agree with Bullet's own ray and contact tests on the same shapes.
// Bullet's convex ray cast stops within a small tolerance of the surface (more on grazing
// rays); ours lands on it.
TEST_F(PhysicsTest, ExactShapeTestsAgreeWithBullet) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-6.0f, 6.0f);
  std::uniform_real_distribution<float> sz(0.3f, 2.0f);
  // One draw after another: arguments of one call are evaluated in an order each compiler
  // picks, which would build a different scene under each.
  auto draw3 = [&](float k) {
    float x = u(rng) * k;
    float y = u(rng) * k;
    float z = u(rng) * k;
    return Vec3(x, y, z);
  };
  for (int i = 0; i < 40; ++i) {
    SceneObject* o = object(std::string("S") + std::to_string(i), draw3(1.0f));
    o->setRotation(quatFromEuler(draw3(30.0f)));
    switch (i % 3) {
      case 0: {
        float x = sz(rng);
        float y = sz(rng);
        float z = sz(rng);
        box(o, Vec3(x, y, z));
        break;
      }
      case 1: sphere(o, sz(rng) * 0.5f); break;
      case 2: {
        auto* c = o->addComponent<CapsuleCollider>();
        c->setRadius(sz(rng) * 0.3f);
        c->setHeight(sz(rng) * 2.0f);
        c->setDirection(i % 3);
        break;
      }
    }
  }
  btCollisionWorld& raw = world->core().world();
  int rays = 0, sameCollider = 0;
  for (int i = 0; i < 400; ++i) {
    Vec3 from = draw3(2.0f);
    Vec3 to = draw3(2.0f);
    if (world->checkSphere(from, 0.0f)) continue;  // Bullet would report the shape it starts in
    ++rays;
    btCollisionWorld::ClosestRayResultCallback cb(detail::toBt(from), detail::toBt(to));
    raw.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    RaycastHit hit;
    bool mine = world->linecast(from, to, hit, kAllLayers);
    if (mine != cb.hasHit()) continue;
    if (!mine) {
      ++sameCollider;
      continue;
    }
    auto* rawSim = detail::PhysicsCore::simOf(cb.m_collisionObject);
    if (!rawSim || rawSim->colliders[0]->collider != hit.collider) continue;
    ++sameCollider;
    // A ray that grazes a box meets Bullet's rounded margin at a point far along the ray
    // from the true edge; the distances agree only where the ray meets the surface squarely.
    if (std::abs(glm::dot(glm::normalize(to - from), hit.normal)) > 0.2f) {
      EXPECT_NEAR(cb.m_closestHitFraction * glm::length(to - from), hit.distance, 0.025f);
    }
    // Ours lies on the surface: just inside along the normal, not just outside.
    EXPECT_LT(glm::length(hit.collider->closestPoint(hit.point - hit.normal * 1e-4f) - (hit.point - hit.normal * 1e-4f)), 1e-6f);
    EXPECT_GT(glm::length(hit.collider->closestPoint(hit.point + hit.normal * 1e-3f) - (hit.point + hit.normal * 1e-3f)), 5e-4f);
  }
  ASSERT_GT(rays, 200);
  // Boxes carry Bullet's rounded margin at their edges, which may decide a grazing ray.
  EXPECT_GE(sameCollider, rays - 2) << sameCollider << " of " << rays;

  // Sphere overlaps against Bullet's contact test.
  int spheres = 0, sameSet = 0;
  for (int i = 0; i < 200; ++i) {
    Vec3 c = draw3(1.0f);
    float r = sz(rng);
    btSphereShape shape(r);
    btCollisionObject probeObject;
    probeObject.setCollisionShape(&shape);
    probeObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::toBt(c)));
    struct Gather : btCollisionWorld::ContactResultCallback {
      std::set<const Collider*> found;
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                               const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other = a->getCollisionObject()->getUserPointer() ? a->getCollisionObject() : b->getCollisionObject();
        found.insert(detail::PhysicsCore::simOf(other)->colliders[0]->collider);
        return 0;
      }
    } gather;
    raw.contactTest(&probeObject, gather);
    auto mine = world->overlapSphere(c, r);
    ++spheres;
    if (std::set<const Collider*>(mine.begin(), mine.end()) == gather.found) ++sameSet;
  }
  EXPECT_GE(sameSet, spheres - 3) << sameSet << " of " << spheres;
}

}  // namespace
}  // namespace physics_test
