/*
 * Drives the engine through object and component changes and checks which moments run, in what
 * order and in which frame, then covers lookups, spawning, transforms and the math and random
 * helpers. Recorder components write "name:moment" entries into a journal shared through
 * journal(), while updates are only counted. A typical test builds objects, clears the entries it
 * does not care about, acts, runs frames and compares the whole journal. Handles taken before a
 * destroy tell whether the target is gone, because raw pointers cannot.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/scene/scene_store.h"
#include "support/recorder.h"
#include "support/validation.h"

using namespace platform;
using testing_support::journal;
using testing_support::Recorder;
COGMARCH_REGISTER(Recorder)

namespace {

// gtest builds a new fixture for every test, so the engine starts empty each time. The journal is
// not a member and would carry entries over, which is why SetUp clears it.
struct LifecycleTest : ::testing::Test {
  Engine engine;
  void SetUp() override {
    testing_support::validateEveryFrame(engine);
    journal().clear();
  }
  // On an active object, create and enable are already in the journal when this returns. Tests
  // that compare only later moments must clear it afterwards.
  Recorder* make(const char* name, SceneObject* parent = nullptr) {
    SceneObject* o = engine.createObject(name, parent);
    return o->addComponent<Recorder>();
  }
};

TEST_F(LifecycleTest, AddingRunsCreateAndEnableInsideTheCallAndStartsLater) {
  Recorder* r = make("A");
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:create", "A:enable"}));
  r->label = "B";  // a field written right after the add is seen at start
  engine.runFrame(1.0f / 60);
  EXPECT_EQ(journal().back(), "B:start");
  // The first frame after the add both starts and updates the component.
  EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DeactivatingAndReactivatingRunsDisableAndEnableButNotStartAgain) {
  Recorder* r = make("A");
  engine.runFrame(0.016f);
  // Drops create, enable and start, so a second start would show up in the exact comparison below.
  journal().clear();
  r->object().setActive(false);
  // If this call ran the moment again, the journal would hold "A:disable" twice.
  r->object().setActive(false);  // no-op
  engine.runFrame(0.016f);
  EXPECT_EQ(r->updates, 1);
  r->object().setActive(true);
  engine.runFrame(0.016f);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:disable", "A:enable"}));
  // One update from the first frame, none from the frame spent inactive, one from the last.
  EXPECT_EQ(r->updates, 2);
}

TEST_F(LifecycleTest, ObjectStoredSwitchedOffIsCreatedAtFirstActivation) {
  SceneObject* parent = engine.createObject("P");
  // The parent is off before the child exists, so the child is never active in the hierarchy while
  // its component is added, and create is held back.
  parent->setActive(false);
  Recorder* r = make("C", parent);
  EXPECT_TRUE(journal().empty());
  parent->setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"C:create", "C:enable"}));
  // Activation runs create and enable inside setActive, but start still waits for a frame.
  EXPECT_FALSE(r->isStarted());
}

TEST_F(LifecycleTest, DisabledComponentGetsCreatedButNoUpdates) {
  Recorder* r = make("A");
  // Create and enable already ran inside make(), so only start and updates are left to be held
  // back.
  r->setEnabled(false);
  engine.runFrames(3);
  EXPECT_EQ(r->updates, 0);
  EXPECT_FALSE(r->isStarted());
  r->setEnabled(true);
  engine.runFrame(0.016f);
  EXPECT_TRUE(r->isStarted());
  EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesTurnAbsent) {
  Recorder* r = make("A");
  ObjectRef ref(&r->object());
  Ref<Recorder> cref(r);
  engine.runFrame(0.016f);
  engine.destroy(&r->object());
  EXPECT_TRUE(ref);  // still usable for the rest of the frame
  // After this frame r points at a destroyed component, so the checks below go through the handles
  // only.
  engine.runFrame(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(journal().back(), "A:destroy");
  engine.destroy(ref);  // destroying an absent object is a no-op
  engine.runFrame(0.016f);
}

TEST_F(LifecycleTest, DelayedDestroyEarliestRequestWins) {
  SceneObject* o = engine.createObject("A");
  ObjectRef ref(o);
  engine.destroy(o, 1.0);
  engine.destroy(o, 0.5);
  engine.destroy(o, 2.0);
  engine.runSeconds(0.45);
  EXPECT_TRUE(ref);
  // 0.45 + 0.1 = 0.55 s is past the 0.5 request but short of 1.0, so only the shortest delay
  // explains the object being gone. The later request for 2.0 must not postpone it.
  engine.runSeconds(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyNowRunsDisableThenDestroyForTheWholeTree) {
  Recorder* parent = make("P");
  make("C", &parent->object());
  journal().clear();
  engine.destroyNow(&parent->object());
  // The whole tree is disabled before anything in it is destroyed, and parents come before
  // children in both passes.
  EXPECT_EQ(journal(), (std::vector<std::string>{"P:disable", "C:disable", "P:destroy", "C:destroy"}));
  EXPECT_EQ(engine.find("C"), nullptr);
}

TEST_F(LifecycleTest, RemovedComponentGoesAtEndOfFrame) {
  Recorder* r = make("A");
  Ref<Recorder> h(r);
  r->object().removeComponent(r);
  EXPECT_TRUE(h);
  engine.runFrame(0.016f);
  EXPECT_FALSE(h);
  // The raw pointer keeps its old value, so it cannot tell that the component is gone. Only the
  // handle can.
  EXPECT_EQ(r == nullptr, false);
}

TEST_F(LifecycleTest, StaleHandleDoesNotFollowAReusedSlot) {
  SceneObject* a = engine.createObject("A");
  ObjectRef old(a);
  engine.destroyNow(a);
  SceneObject* b = engine.createObject("B");  // very likely reuses the slot
  // The old handle must stay absent even when B sits in the slot that A had.
  EXPECT_FALSE(old);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_TRUE(ObjectRef(b));
}

TEST_F(LifecycleTest, FindingSeesActiveObjectsOnlyInSceneOrder) {
  SceneObject* a = engine.createObject("Thing");
  a->setTag("Player");
  SceneObject* b = engine.createObject("Thing");
  b->setTag("Player");
  // Both objects match by name and by tag, and the earlier one in the scene wins until it is
  // switched off.
  EXPECT_EQ(engine.find("Thing"), a);
  a->setActive(false);
  EXPECT_EQ(engine.find("Thing"), b);
  EXPECT_EQ(engine.findWithTag("Player"), b);
  EXPECT_EQ(engine.findAllWithTag("Player").size(), 1u);
  EXPECT_EQ(engine.find("Nobody"), nullptr);
}

TEST_F(LifecycleTest, FindComponentsComesBackInSceneOrder) {
  Recorder* first = make("One");
  // A child placed between two roots tells the orders apart: depth first gives One, Two, Three,
  // while breadth first would put Three before Two.
  Recorder* child = make("Two", &first->object());
  Recorder* last = make("Three");
  auto all = engine.findComponents<Recorder>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], first);
  EXPECT_EQ(all[1], child);
  EXPECT_EQ(all[2], last);
}

TEST_F(LifecycleTest, SpawnCopiesTreeRemapsInternalReferencesAndNamesClone) {
  SceneObject* tmpl = engine.createObject("Bullet", nullptr, Storage::Template);
  SceneObject* trail = engine.createObject("Trail", tmpl);
  SceneObject* outside = engine.createObject("World");
  auto* r = tmpl->addComponent<Recorder>();
  auto* rt = trail->addComponent<Recorder>();
  // Three kinds of reference are set up: an object inside the tree, a component inside the tree
  // and an object outside it. The first two must follow the copy and the third must not.
  r->other = ObjectRef(trail);
  r->buddy = Ref<Recorder>(rt);
  rt->other = ObjectRef(outside);
  EXPECT_TRUE(journal().empty());  // templates never run moments

  SceneObject* copy = engine.spawn(*tmpl, Vec3(1, 2, 3), identityQuat());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Bullet(Clone)");
  EXPECT_EQ(copy->child(0)->name(), "Trail");
  auto* cr = copy->getComponent<Recorder>();
  auto* crt = copy->child(0)->getComponent<Recorder>();
  // Compared with the copy's own child, since a plain copy of the handle would still point at the
  // template's Trail.
  EXPECT_EQ(cr->other.get(), copy->child(0));
  EXPECT_EQ(cr->buddy.get(), crt);
  EXPECT_EQ(crt->other.get(), outside);  // references outside the tree are kept
  EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
  // The copy already carries its new name when its creation moment runs.
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"Bullet(Clone):create", "Bullet(Clone):enable", "Trail:create", "Trail:enable"}));
  EXPECT_EQ(engine.find("Bullet"), nullptr);  // the template is not in the scene
}

// A component whose moments run a test's hooks, for handlers that turn back on their own
// object or component.
class Hooked : public Component {
public:
  static constexpr const char* kTypeName = "TestHooked";
  static void reflect(TypeBuilder<Hooked>&) {}
  // Runs inside the next onCreate of any Hooked, which comes inside addComponent.
  static std::function<void(Hooked&)>& nextCreate() {
    // Static because onCreate runs before addComponent returns, when the caller has no instance to
    // set a hook on.
    static std::function<void(Hooked&)> f;
    return f;
  }
  std::function<void(Hooked&)> disabled;  // runs inside its next onDisable
  void note(const char* what) { journal().push_back(std::string("H:") + what); }
  void onCreate() override {
    note("create");
    // The slot is emptied before the call, so a hook runs once even if it leads back into the same
    // moment.
    if (auto f = std::exchange(nextCreate(), nullptr)) f(*this);
  }
  void onEnable() override { note("enable"); }
  void onDisable() override {
    note("disable");
    if (auto f = std::exchange(disabled, nullptr)) f(*this);
  }
  void onDestroy() override { note("destroy"); }
};

TEST_F(LifecycleTest, HandlersThatTurnBackOnTheirOwnObjectMeetEachMomentOnce) {
  struct Case {
    const char* what;
    std::function<void(Hooked&)> onCreate, onDisable;
    std::function<void(Hooked&)> act;
    std::vector<std::string> journal;
  };
  const Case cases[] = {
      {"switched off and on again inside its onCreate: one onEnable",
       [](Hooked& h) {
         h.setEnabled(false);
         h.setEnabled(true);
       },
       nullptr, [](Hooked&) {}, {"H:create", "H:enable"}},
      {"its object switched on again from its onDisable: the later sibling is left enabled", nullptr,
       [](Hooked& h) { h.object().setActive(true); }, [](Hooked& h) { h.object().setActive(false); },
       {"H:create", "H:enable", "O:create", "O:enable", "H:disable", "H:enable"}},
      {"removed again from its own onDisable: one onDestroy", nullptr,
       [](Hooked& h) { h.object().removeComponentNow(&h); }, [](Hooked& h) { h.object().removeComponentNow(&h); },
       {"H:create", "H:enable", "O:create", "O:enable", "H:disable", "H:destroy"}},
  };
  for (const Case& c : cases) {
    journal().clear();
    SceneObject* o = engine.createObject("O");
    // Must come before addComponent, which runs onCreate. Cases without a create hook store an
    // empty function here.
    Hooked::nextCreate() = c.onCreate;
    Hooked* h = o->addComponent<Hooked>();
    h->disabled = c.onDisable;
    // The sibling comes after the Hooked, so its turn to be disabled is still ahead when the hook
    // runs. Switching the object on again then leaves it with no "O:disable" entry.
    if (!c.onCreate) o->addComponent<Recorder>();
    // Last use of h, since the removal case destroys it in here.
    c.act(*h);
    EXPECT_EQ(journal(), c.journal) << c.what;
    engine.runFrame(1.0f / 60);  // and the fixture validates the flags after it
    // The teardown writes entries too, which the clear at the top of the loop discards.
    engine.destroyNow(o);
  }
}

TEST_F(LifecycleTest, TransformHierarchyAndAxes) {
  SceneObject* p = engine.createObject("P");
  SceneObject* c = engine.createObject("C", p);
  p->setPosition(Vec3(10, 0, 0));
  p->setEulerAngles(Vec3(0, 90, 0));  // yaw right: forward becomes +x
  c->setLocalPosition(Vec3(0, 0, 1));
  // Yaw 90 turns the child's local +z into world +x, so x is 10 + 1 = 11 and z is 0.
  EXPECT_NEAR(c->position().x, 11, 1e-4);
  EXPECT_NEAR(c->position().z, 0, 1e-4);
  EXPECT_NEAR(p->forward().x, 1, 1e-5);
  EXPECT_NEAR(p->right().z, -1, 1e-5);
  c->setParent(nullptr);  // keeps the world pose
  EXPECT_NEAR(c->position().x, 11, 1e-4);
  c->lookAt(Vec3(11, 0, 5));
  EXPECT_NEAR(c->forward().z, 1, 1e-5);
  c->translate(Vec3(0, 0, 2));
  EXPECT_NEAR(c->position().z, 2, 1e-4);
  EXPECT_EQ(&c->root(), c);
}

TEST(MathTest, EulerRoundTripAndOrder) {
  struct Case {
    Vec3 euler;
  } cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 45, 0}}, {{0, 0, 60}}, {{10, 20, 30}}, {{350, 100, 5}}};
  for (auto& c : cases) {
    Vec3 back = eulerFromQuat(quatFromEuler(c.euler));
    Quat a = quatFromEuler(c.euler), b = quatFromEuler(back);
    // Rotations are compared and not angles, because several Euler triples describe the same
    // rotation, such as 350 and -10 degrees.
    EXPECT_LT(angleBetween(a, b), 0.01f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
  }
  // Roll first, then pitch, then yaw: yaw 90 of a pitched forward turns it toward +x.
  Vec3 f = quatFromEuler(Vec3(-30, 90, 0)) * kForward;
  // Pitch -30 lifts forward to about (0, 0.5, 0.87), and yaw 90 turns that to (0.87, 0.5, 0). With
  // yaw first, forward would lie on the pitch axis and y would stay 0.
  EXPECT_GT(f.x, 0.8f);
  EXPECT_GT(f.y, 0.4f);
}

TEST(MathTest, HelpersEdgeCases) {
  // Ties go to the even neighbour, so 2.5 goes down and 3.5 goes up.
  EXPECT_EQ(roundHalfToEven(2.5f), 2);
  EXPECT_EQ(roundHalfToEven(3.5f), 4);
  // The short way crosses 360: 10 - 350 = -340, and adding 360 gives 20.
  EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(sign(0), 1);
  // Equal ends leave a zero span to divide by, and the result is defined as 0.
  EXPECT_FLOAT_EQ(inverseLerp(2, 2, 5), 0);
  Quat q = normalizedOrIdentity(Quat(0, 0, 0, 0));
  EXPECT_FLOAT_EQ(q.w, 1);
  for (int i = 0; i < 50; ++i) {
    float n = perlinNoise(i * 0.37f, i * 0.11f);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 1);
  }
}

TEST(RandomTest, RangesAndSeeding) {
  Random a(7), b(7);
  bool sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    int v = a.range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    EXPECT_EQ(v, b.range(0, 3));
    float f = a.range(-1.0f, 1.0f);
    // b must draw here as well, or the two equally seeded sequences would fall out of step and the
    // integer comparison would fail in the next round.
    b.range(-1.0f, 1.0f);
    EXPECT_GE(f, -1);
    EXPECT_LE(f, 1);
  }
  Random c(1);
  EXPECT_EQ(c.range(5, 5), 5);  // an empty integer range gives its minimum
  EXPECT_EQ(c.range(2.0f, 2.0f), 2.0f);
  (void)sawMax;
}

}  // namespace
