/*
 * Checks how Spawner recycles copies of a template through its ObjectCache entries. A cache makes
 * its copies switched off, Spawn switches one on and places it, and Destroy switches it off again
 * so that a later search can find it. Spawn and Destroy are static and work through the current
 * Spawner instance, so a test builds its spawner before calling them. With no Spawner, or with a
 * template that has no usable cache, the same calls make plain copies and really destroy them.
 * Copies handed back are checked after a frame has run.
 */
#include <algorithm>

#include "robot_world.h"

using namespace platform;
using game::ObjectCache;
using game::Spawner;

namespace {

// Counts how often its object was switched on.
class Switches : public Component {
public:
  static constexpr const char* kTypeName = "TestCacheSwitches";
  static void reflect(TypeBuilder<Switches>&) {}
  int enables = 0;
  // Counts on the instance, so each copy keeps its own tally of creation and hand-outs.
  void onEnable() override { ++enables; }
};
COGMARCH_REGISTER(Switches)

struct CacheTest : robot_test::RobotWorld {
  SceneObject* bullet = nullptr;
  void SetUp() override {
    RobotWorld::SetUp();
    bullet = makeTemplate("Bullet");
    bullet->addComponent<Switches>();
  }
  // Returns a snapshot in slot order. A copy that is remade later does not show up in it, so such
  // a test has to read copies() afresh.
  std::vector<SceneObject*> copiesOf(Spawner* s, size_t cache = 0) {
    std::vector<SceneObject*> out;
    for (const ObjectRef& r : s->caches[cache].copies()) out.push_back(r.get());
    return out;
  }
};

TEST_F(CacheTest, CreationMakesTheCopiesSwitchedOffAndNumbered) {
  Spawner* s = spawner({{bullet, 3}});
  EXPECT_EQ(Spawner::instance(), s);
  auto copies = copiesOf(s);
  ASSERT_EQ(copies.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(copies[i], nullptr);
    // The number is the slot index, counted from 0. Plain copies carry no number, which is how
    // other tests tell the two kinds apart.
    EXPECT_EQ(copies[i]->name(), "Bullet(Clone)" + std::to_string(i));
    EXPECT_FALSE(copies[i]->activeSelf());
    EXPECT_FALSE(copies[i]->isTemplate());
    EXPECT_FALSE(s->isHandedOut(*copies[i]));
  }
}

TEST_F(CacheTest, SpawnHandsOutCopiesInRingOrderAndHandingBackFreesThem) {
  Spawner* s = spawner({{bullet, 3}});
  auto copies = copiesOf(s);
  Quat turn = angleAxis(90, kUp);
  SceneObject* a = Spawner::Spawn(bullet, Vec3(1, 2, 3), turn);
  SceneObject* b = Spawner::Spawn(bullet, Vec3(0.0f), identityQuat());
  EXPECT_EQ(a, copies[0]);
  EXPECT_EQ(b, copies[1]);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_NEAR(glm::length(a->position() - Vec3(1, 2, 3)), 0, 1e-5);
  EXPECT_NEAR(angleBetween(a->rotation(), turn), 0, 1e-3);
  EXPECT_TRUE(s->isHandedOut(*a));

  // Slots 0 and 1 are out and slot 0 comes back. The next search still begins at slot 2, so the
  // freed slot is reached only after wrapping.
  Spawner::Destroy(a);
  frame();
  EXPECT_FALSE(a->isDestroyed()) << "only switched off";
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(s->isHandedOut(*a));
  // The search goes on after the last copy handed out and wraps round to the returned one.
  EXPECT_EQ(Spawner::Spawn(bullet, Vec3(0.0f), identityQuat()), copies[2]);
  EXPECT_EQ(Spawner::Spawn(bullet, Vec3(0.0f), identityQuat()), copies[0]);
  EXPECT_EQ(copies[0]->getComponent<Switches>()->enables, 3) << "at creation, and on each of two hand-outs";
  EXPECT_EQ(warnings("exceeds cache size"), 0);
}

TEST_F(CacheTest, OverflowReusesTheCopyBeforeTheSearchStartWithAWarning) {
  Spawner* s = spawner({{bullet, 3}});
  auto copies = copiesOf(s);
  std::vector<SceneObject*> got;
  for (int i = 0; i < 4; ++i) got.push_back(Spawner::Spawn(bullet, Vec3(0.0f), identityQuat()));
  EXPECT_EQ(got[3], copies[2]) << "the third copy is handed out again";
  EXPECT_EQ(warnings("Spawn of Bullet exceeds cache size of 3! Reusing already active object."), 1);
  EXPECT_TRUE(copies[2]->activeSelf());
  // The fourth search began at slot 0, found 0, 1 and 2 busy and reused 2, the last one looked at.
  // The start then moves on by one from where the search began, to 1, and not to the slot after
  // the reused copy.
  EXPECT_EQ(s->caches[0].nextIndex(), 1);
  // The fifth search starts at the second copy and ends on the first.
  EXPECT_EQ(Spawner::Spawn(bullet, Vec3(0.0f), identityQuat()), copies[0]);
  EXPECT_EQ(warnings("exceeds cache size of 3"), 2);
  EXPECT_EQ(s->caches[0].nextIndex(), 2);
}

TEST_F(CacheTest, WithoutACacheSpawnsArePlainCopiesAndDestroyedForGood) {
  SceneObject* other = makeTemplate("Spark");
  // Runs first with no Spawner at all, then with one that caches only another template; both must
  // give the same result.
  for (bool withSpawner : {false, true}) {
    if (withSpawner) spawner({{bullet, 2}});
    SceneObject* copy = Spawner::Spawn(other, Vec3(4, 0, 0), identityQuat());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Spark(Clone)");
    EXPECT_TRUE(copy->activeSelf());
    // The reference turns false once the object is gone, whereas the raw pointer could not be read
    // safely after the frame.
    ObjectRef ref(copy);
    Spawner::Destroy(copy);
    frame();
    EXPECT_FALSE(ref) << (withSpawner ? "with" : "without") << " a Spawner";
  }
  // A null template yields null, and destroying null must do nothing.
  EXPECT_EQ(Spawner::Spawn(nullptr, Vec3(0.0f), identityQuat()), nullptr);
  Spawner::Destroy(nullptr);
}

TEST_F(CacheTest, TheLastCacheOfATemplateServesIt) {
  // Two caches share one template. The later one, with a single copy, serves both spawns, so the
  // second spawn overflows it and gets the same object.
  Spawner* s = spawner({{bullet, 2}, {bullet, 1}});
  EXPECT_EQ(Spawner::Spawn(bullet, Vec3(0.0f), identityQuat()), copiesOf(s, 1)[0]);
  EXPECT_EQ(Spawner::Spawn(bullet, Vec3(0.0f), identityQuat()), copiesOf(s, 1)[0]);
  EXPECT_EQ(warnings("exceeds cache size of 1"), 1);
  EXPECT_FALSE(copiesOf(s, 0)[0]->activeSelf());
}

TEST_F(CacheTest, ACacheWithoutTemplateOrCopiesIsLeftOutAndTheLevelGoesOn) {
  Spawner* s = spawner({{nullptr, 4}, {bullet, 0}}, "Armoury");
  EXPECT_EQ(warnings("Spawner on Armoury: cache 0 has no template and is left out"), 1);
  EXPECT_EQ(warnings("Spawner on Armoury: the cache of Bullet has a size below 1 and is left out"), 1);
  // Rejected caches keep their place in the list but hold no copies, so spawning the bullet falls
  // back to a plain copy without a number.
  EXPECT_TRUE(copiesOf(s, 0).empty());
  EXPECT_TRUE(copiesOf(s, 1).empty());
  SceneObject* copy = Spawner::Spawn(bullet, Vec3(0.0f), identityQuat());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Bullet(Clone)");
  frame();
}

TEST_F(CacheTest, ACopyDestroyedOutrightIsMadeAgain) {
  Spawner* s = spawner({{bullet, 2}});
  SceneObject* first = Spawner::Spawn(bullet, Vec3(0.0f), identityQuat());
  // Empties slot 0 behind the cache's back. The next spawn takes slot 1, and the one after wraps
  // to slot 0 and has to fill it again under the same number.
  engine.destroyNow(first);
  Spawner::Spawn(bullet, Vec3(0.0f), identityQuat());  // the second copy
  SceneObject* remade = Spawner::Spawn(bullet, Vec3(0.0f), identityQuat());
  ASSERT_NE(remade, nullptr);
  EXPECT_EQ(remade->name(), "Bullet(Clone)0");
  EXPECT_EQ(s->caches[0].copies()[0].get(), remade);
  Spawner::Destroy(remade);
  frame();
  EXPECT_FALSE(remade->isDestroyed()) << "the new copy belongs to the cache";
}

TEST_F(CacheTest, TheCacheGoesWithItsSpawner) {
  Spawner* s = spawner({{bullet, 2}});
  // The object goes during the following frame, and the static instance must be cleared with it so
  // that later spawns do not use a dead cache.
  engine.destroy(&s->object());
  frame();
  EXPECT_EQ(Spawner::instance(), nullptr);
  SceneObject* copy = Spawner::Spawn(bullet, Vec3(0.0f), identityQuat());
  EXPECT_EQ(copy->name(), "Bullet(Clone)");
}

TEST_F(CacheTest, ASceneFileSetsTheCaches) {
  // The second cache names a template that does not exist and gives no size, so it shows both the
  // default size and the warning for a missing template.
  auto report = engine.scenes().loadFromJson(nlohmann::json::parse(R"({
    "templates": [{"name": "Shot"}],
    "objects": [{"name": "Level", "components": [{"type": "Spawner", "caches": [
      {"template": {"template": "Shot"}, "cacheSize": 2}, {"template": {"template": "NoSuchThing"}}]}]}]})"),
                                              "cache-scene");
  frame();
  Spawner* s = Spawner::instance();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->caches.size(), 2u);
  EXPECT_EQ(s->caches[0].copies().size(), 2u);
  EXPECT_EQ(s->caches[1].cacheSize, 10) << "the default size";
  EXPECT_EQ(warnings("Spawner on Level: cache 1 has no template and is left out"), 1);
}

}  // namespace
