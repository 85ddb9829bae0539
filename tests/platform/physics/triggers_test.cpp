/*
 * Checks which collider pairs send enter, stay and exit notifications, at which moment, and what
 * ends them. Probes on the objects write each event to a shared journal as text such as
 * "A:enter:B", and the tests count entries there; a count without the last part takes in any
 * partner. A test places its objects, steps the world, counts, changes something and steps again,
 * clearing the journal when only later events matter. A probe's react callback lets a test change
 * the scene from inside a notification.
 */
#include "physics_fixture.h"

namespace physics_test {
namespace {

// What sits on each side of a pair. All overlap at the origin.
enum class Side { StaticTrigger, StaticSolid, BodySolid, KinematicSolid, BodyTrigger, Controller, AgentSolid };

// One row of the table below: the name becomes the test's suffix, a and b say what to build, and
// notifies says whether the pair must be heard of.
struct PairCase {
  const char* name;
  Side a, b;
  bool notifies;
};

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {
protected:
  // Builds one side of a pair from the fixture's helpers and gives it a probe, so that both ends
  // of a pair can be counted separately.
  SceneObject* make(const char* name, Side side, Vec3 pos) {
    SceneObject* o = object(name, pos);
    switch (side) {
      case Side::StaticTrigger: box(o, Vec3(2), true); break;
      case Side::StaticSolid: box(o, Vec3(1)); break;
      case Side::BodySolid:
        sphere(o, 0.5f);
        body(o);
        break;
      case Side::KinematicSolid:
        sphere(o, 0.5f);
        // The flags are gravity off and kinematic on.
        body(o, false, true);
        break;
      case Side::BodyTrigger:
        sphere(o, 1.0f, true);
        body(o);
        break;
      case Side::Controller: o->addComponent<CharacterController>(); break;
      case Side::AgentSolid:
        box(o, Vec3(1));
        o->addComponent("NavAgent");
        // No body is added here, so the NavAgent is all that sets this side apart from
        // StaticSolid, whose pair with a static trigger stays silent. The shift of 0.01 is too
        // small to end the overlap.
        o->setPosition(pos + Vec3(0, 0.01f, 0));  // as its agent moves it
        break;
    }
    probe(o);
    return o;
  }
};

TEST_P(TriggerPairs, BothSidesHearOfAQualifyingPairOnly) {
  const PairCase& c = GetParam();
  make("A", c.a, Vec3(0));
  // The offset of 0.2 is small against the shapes: a unit box reaches 0.5 from its centre and the
  // spheres at least as far. A silent row is therefore silent by rule, not by distance.
  make("B", c.b, Vec3(0.2f, 0, 0));
  step();
  if (c.notifies) {
    EXPECT_EQ(count("A:enter:B"), 1);
    EXPECT_EQ(count("B:enter:A"), 1);
    step(2);
    EXPECT_EQ(count("A:enter:B"), 1);
    EXPECT_EQ(count("A:stay:B"), 3);  // every step, the entering one included
    EXPECT_EQ(count("B:stay:A"), 3);
  } else {
    EXPECT_EQ(count("A:enter"), 0);
    EXPECT_EQ(count("B:enter"), 0);
    step(2);
    EXPECT_EQ(count("A:stay"), 0);
  }
}

// In these rows a pair notifies when at least one side is a trigger and at least one side has a
// body, a controller or an agent. Two static sides stay silent even with a trigger between them,
// and so do two solids even with a body.
INSTANTIATE_TEST_SUITE_P(
    Rules, TriggerPairs,
    ::testing::Values(PairCase{"TriggerAndBody", Side::StaticTrigger, Side::BodySolid, true},
                      PairCase{"TriggerAndKinematicBody", Side::StaticTrigger, Side::KinematicSolid, true},
                      PairCase{"TriggerAndController", Side::StaticTrigger, Side::Controller, true},
                      PairCase{"TriggerAndAgentMovedObject", Side::StaticTrigger, Side::AgentSolid, true},
                      PairCase{"TriggerOnBodyAndStaticSolid", Side::BodyTrigger, Side::StaticSolid, true},
                      PairCase{"TriggerOnBodyAndStaticTrigger", Side::BodyTrigger, Side::StaticTrigger, true},
                      PairCase{"StaticTriggerAndStaticSolid", Side::StaticTrigger, Side::StaticSolid, false},
                      PairCase{"StaticTriggerAndStaticTrigger", Side::StaticTrigger, Side::StaticTrigger, false},
                      PairCase{"BodyAndStaticSolidAreNoTrigger", Side::BodySolid, Side::StaticSolid, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A trigger volume with a probe, and a body (gravity off) that can be placed in or out.
struct TriggerTest : PhysicsTest {
  SceneObject* volume = nullptr;
  void SetUp() override {
    PhysicsTest::SetUp();
    volume = object("T", Vec3(0));
    // A size of 4 reaches 2 from the origin on each axis, so a mover at x = 1.5 is inside and one
    // at x = 10 is well outside.
    box(volume, Vec3(4), true);
    probe(volume);
  }
  SceneObject* mover(const char* name, Vec3 pos) {
    SceneObject* o = object(name, pos);
    sphere(o, 0.5f);
    body(o);
    probe(o);
    return o;
  }
};

TEST_F(TriggerTest, LeavingSendsOneExitAndStopsTheStays) {
  SceneObject* b = mover("B", Vec3(0));
  step(2);
  b->setPosition(Vec3(10, 0, 0));
  step();
  EXPECT_EQ(count("T:exit:B"), 1);
  EXPECT_EQ(count("B:exit:T"), 1);
  // Cleared after the exits were counted, so an empty journal three steps later rules out stays,
  // repeated exits and new enters together.
  journal().clear();
  step(3);
  EXPECT_TRUE(journal().empty());
}

TEST_F(TriggerTest, StayComesOncePerStepForEachColliderOfABody) {
  // One body, two colliders on child objects: each collider is its own pair.
  SceneObject* b = object("B", Vec3(0));
  // The body's own object has no collider; the two on its children attach to it, as the last check
  // confirms. Events carry the names of the colliders' objects, L and R, not B.
  body(b);
  SceneObject* left = object("L", Vec3(-0.5f, 0, 0), b);
  SceneObject* right = object("R", Vec3(0.5f, 0, 0), b);
  sphere(left, 0.3f);
  sphere(right, 0.3f);
  step(3);
  EXPECT_EQ(count("T:enter:L"), 1);
  EXPECT_EQ(count("T:enter:R"), 1);
  EXPECT_EQ(count("T:stay:L"), 3);
  EXPECT_EQ(count("T:stay:R"), 3);
  EXPECT_EQ(left->getComponent<Collider>()->attachedBody(), b->getComponent<RigidBody>());
}

TEST_F(TriggerTest, TwoBodiesEnteringInOneStepGetTwoEnters) {
  SceneObject* b1 = mover("B1", Vec3(10, 0, 0));
  SceneObject* b2 = mover("B2", Vec3(-10, 0, 0));
  // Both movers are still outside during this step, so both entries fall into the single step
  // after they are moved.
  step();
  // The volume's first handler call sees the first entry; the second must still arrive.
  int entersSeenByHandler = 0;
  volume->getComponent<PhysicsProbe>()->react = [&](PhysicsProbe&, const std::string& e, Collider&) {
    if (e == "enter") ++entersSeenByHandler;
  };
  b1->setPosition(Vec3(1, 0, 0));
  b2->setPosition(Vec3(-1, 0, 0));
  step();
  EXPECT_EQ(entersSeenByHandler, 2);
  EXPECT_EQ(count("T:enter:B1"), 1);
  EXPECT_EQ(count("T:enter:B2"), 1);
}

// Each way of switching one side off inside a volume sends the exits at once, to both.
struct SwitchOffCase {
  const char* name;
  // Takes the engine as well, because the destroying cases act through it and not through the
  // object.
  std::function<void(Engine&, SceneObject* mover)> off;
  // False where the mover is destroyed. There is then nothing to switch on again, and the on
  // callback is null.
  bool backOnGivesEnter;
  std::function<void(SceneObject* mover)> on;
};

class TriggerSwitchOff : public TriggerTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(TriggerSwitchOff, ExitsAtOnceAndEntersAgainOnlyAtTheNextStep) {
  const SwitchOffCase& c = GetParam();
  SceneObject* b = mover("B", Vec3(0));
  step(2);
  // Drops the enters and stays of the first two steps, so the counts below cover only what the
  // switch-off causes.
  journal().clear();
  c.off(engine, b);
  EXPECT_EQ(count("T:exit:B"), 1) << "inside the call";
  EXPECT_EQ(count("B:exit:T"), 1);
  // Two more steps must add neither a second exit nor a stay.
  step(2);
  EXPECT_EQ(count("T:exit"), 1);
  EXPECT_EQ(count("T:stay"), 0);
  // Has to come before c.on(b): in the destroying cases that callback is null and b no longer
  // points to a live object.
  if (!c.backOnGivesEnter) return;
  c.on(b);
  EXPECT_EQ(count("T:enter"), 0) << "not inside the call";
  step();
  EXPECT_EQ(count("T:enter:B"), 1);
  EXPECT_EQ(count("B:enter:T"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerSwitchOff,
    ::testing::Values(
        SwitchOffCase{"DeactivateObject", [](Engine&, SceneObject* b) { b->setActive(false); }, true,
                      [](SceneObject* b) { b->setActive(true); }},
        SwitchOffCase{"DisableCollider", [](Engine&, SceneObject* b) { b->getComponent<Collider>()->setEnabled(false); },
                      true, [](SceneObject* b) { b->getComponent<Collider>()->setEnabled(true); }},
        SwitchOffCase{"DestroyNow", [](Engine& e, SceneObject* b) { e.destroyNow(b); }, false, nullptr},
        SwitchOffCase{"DestroyAtEndOfFrame", [](Engine& e, SceneObject* b) {
                        // destroy() waits for the end of the frame, so a frame of zero length is
                        // run here. The test expects the exits by the time this callback returns.
                        e.destroy(b);
                        e.runFrame(0.0f);
                      },
                      false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, SwitchingOffTheVolumeSendsExitsToo) {
  mover("B", Vec3(0));
  step();
  journal().clear();
  // No step follows: the exits must be in the journal as soon as the call returns.
  volume->getComponent<Collider>()->setEnabled(false);
  EXPECT_EQ(count("B:exit:T"), 1);
  EXPECT_EQ(count("T:exit:B"), 1);
}

TEST_F(TriggerTest, AHandlerThatSwitchesItsObjectOffStopsItsNotificationsAtOnce) {
  SceneObject* b1 = mover("B1", Vec3(1, 0, 0));
  mover("B2", Vec3(-1, 0, 0));
  volume->getComponent<PhysicsProbe>()->react = [&](PhysicsProbe& self, const std::string& e, Collider&) {
    // Whichever of B1 and B2 is announced first switches the volume off. The other enter and the
    // stays are then dropped, and only the pair that was announced gets an exit.
    if (e == "enter") self.object().setActive(false);
  };
  step(2);
  EXPECT_EQ(count("T:enter"), 1);
  EXPECT_EQ(count("T:stay"), 0);
  EXPECT_EQ(count("T:exit"), 1);
  (void)b1;
}

TEST_F(TriggerTest, HandlersMayResizeAndSwitchCollidersWhileNotificationsRun) {
  // A volume that shrinks away from what it meets, and a mover that switches a second
  // collider on inside the volume: the first exits at the next step, the new one enters then.
  SceneObject* b = mover("B", Vec3(1.5f, 0, 0));
  // Sits at the origin with radius 0.3, so once active it is inside the volume both before and
  // after the volume shrinks.
  SceneObject* extra = object("Extra", Vec3(0, 0, 0));
  extra->setActive(false);
  sphere(extra, 0.3f);
  body(extra);
  probe(extra);
  b->getComponent<PhysicsProbe>()->react = [&](PhysicsProbe&, const std::string& e, Collider&) {
    if (e == "enter") extra->setActive(true);
  };
  volume->getComponent<PhysicsProbe>()->react = [&](PhysicsProbe&, const std::string& e, Collider& other) {
    // A size of 1 reaches only 0.5 from the origin, while B covers x from 1 to 2, so the pair no
    // longer overlaps. Stay is also sent in the entering step, so this already happens in the
    // first step.
    if (e == "stay" && &other.object() == b) volume->getComponent<BoxCollider>()->setSize(Vec3(1));
  };
  step();
  EXPECT_EQ(count("T:enter:B"), 1);
  EXPECT_EQ(count("T:enter:Extra"), 0);
  // The first step's handlers switched Extra on and shrank the volume; this step turns those
  // changes into B's exit and Extra's enter.
  step();
  EXPECT_EQ(count("T:exit:B"), 1);
  EXPECT_EQ(count("T:enter:Extra"), 1);
}

TEST_F(TriggerTest, LayerMatrixAndPairExclusionSilenceAPair) {
  SceneObject* b = mover("B", Vec3(0));
  b->setLayer(8);
  world->ignoreLayerCollision(0, 8);
  step();
  EXPECT_EQ(count("T:enter"), 0);
  world->ignoreLayerCollision(0, 8, false);
  step();
  EXPECT_EQ(count("T:enter:B"), 1);
  // Excluding a pair that is already overlapping must end it with an exit, and later steps must
  // stay silent.
  world->ignoreCollision(*volume->getComponent<Collider>(), *b->getComponent<Collider>());
  step();
  EXPECT_EQ(count("T:exit:B"), 1);
  journal().clear();
  step();
  EXPECT_TRUE(journal().empty());
}

TEST_F(TriggerTest, AVolumeGrowingAroundAStillBodyFindsIt) {
  SceneObject* b = mover("B", Vec3(5, 0, 0));
  step();
  EXPECT_EQ(count("T:enter"), 0);
  // The body is asleep and does not move, so the pair has to be found from the volume's change
  // alone. Size 12 reaches x = 6, past the sphere, which ends at 5.5.
  b->getComponent<RigidBody>()->sleep();
  volume->getComponent<BoxCollider>()->setSize(Vec3(12));
  step();
  EXPECT_EQ(count("T:enter:B"), 1);
}

TEST_F(TriggerTest, AFallingBodyEntersAndSleepingInsideKeepsStaying) {
  floor();
  SceneObject* b = object("B", Vec3(0, 3, 0));
  // The sphere's lowest point starts at 2.5, half a unit above the volume's top at 2, so it has to
  // fall before it enters.
  sphere(b, 0.5f);
  body(b, true);
  step(40);
  EXPECT_EQ(count("T:enter:B"), 1);
  // Gives the sphere time to come to rest and fall asleep, which the next line requires before the
  // stays are counted.
  step(200);
  EXPECT_TRUE(b->getComponent<RigidBody>()->isSleeping());
  journal().clear();
  step(3);
  EXPECT_EQ(count("T:stay:B"), 3);
}

}  // namespace
}  // namespace physics_test

// Stands outside the namespaces, hence the qualified name. The scene file test refers to this
// component by its type name in JSON.
COGMARCH_REGISTER(physics_test::PhysicsProbe)
