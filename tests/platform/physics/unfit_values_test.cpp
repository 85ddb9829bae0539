// Poses and sizes that are not finite or absurdly large, set by code, never reach Bullet:
// they are clamped, reported once per object, and the world keeps working.

#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, NonFiniteOrHugePosesAndSizesNeverReachTheSimulation) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    bool withBody;
    std::function<void(SceneObject&)> spoil;
  };
  const Case cases[] = {
      {"infinite scale", false, [&](SceneObject& o) { o.setLocalScale(Vec3(inf, 1, 1)); }},
      {"NaN scale on a body", true, [&](SceneObject& o) { o.setLocalScale(Vec3(1, nan, 1)); }},
      {"NaN position", false, [&](SceneObject& o) { o.setPosition(Vec3(nan, 0, 0)); }},
      {"far position on a body", true, [&](SceneObject& o) { o.setPosition(Vec3(1e30f, 0, 0)); }},
      {"infinite box", false, [&](SceneObject& o) { o.getComponent<BoxCollider>()->setSize(Vec3(1, inf, 1)); }},
      {"NaN sphere", true, [&](SceneObject& o) { o.addComponent<SphereCollider>()->setRadius(nan); }},
      {"vast capsule", false, [&](SceneObject& o) { o.addComponent<CapsuleCollider>()->setHeight(1e30f); }},
  };
  floor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs(engine.log());
    SceneObject* bad = object("Bad", Vec3(0, 5, 30));
    box(bad, Vec3(1.0f));
    if (c.withBody) body(bad, true);
    step();
    c.spoil(*bad);
    step(5);
    c.spoil(*bad);  // again: still one report
    step(5);
    EXPECT_EQ(logs.count(LogLevel::Error), 1);
    EXPECT_TRUE(logs.contains(LogLevel::Error, "Physics: 'Bad'"));
    RaycastHit hit;
    ASSERT_TRUE(world->raycast(Vec3(3, 5, 3), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.object()->name(), "Floor");
    engine.destroy(bad);
    step();
  }
}

}  // namespace
}  // namespace physics_test
