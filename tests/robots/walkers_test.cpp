// Spider and mech walkers.
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "robot_world.h"
#include "robots/AI.h"
#include "robots/FreeMovementMotor.h"
#include "robots/Health.h"
#include "robots/MechAttackMoveController.h"
#include "robots/MechMovementMotor.h"
#include "robots/SelfIlluminationBlink.h"
#include "robots/SpiderAnimation.h"
#include "robots/SpiderAttackMoveController.h"
#include "robots/SpiderReturnMoveController.h"

using namespace platform;
using namespace game;

namespace {

// Counts "Fire" messages, the stand-in for a mech's gun.
struct FireCounter : Component {
  static constexpr const char* kTypeName = "FireCounterForWalkers";
  static void reflect(TypeBuilder<FireCounter>& t) { t.message("Fire", &FireCounter::Fire); }
  // Times rather than a count, so that the gaps between shots of different guns can be compared.
  std::vector<double> shots;
  void Fire() { shots.push_back(engine().time().time); }
};
COGMARCH_REGISTER(FireCounter)

struct Walkers : robot_test::RobotWorld {
  SceneObject* player = nullptr;
  Health* health = nullptr;

  void SetUp() override {
    RobotWorld::SetUp();
    player = targetPlayer(health);
  }
  // Plain pointers for the test's convenience. They end with the spider, so a test that lets it
  // blow up must use a handle to ask whether it is still there.
  struct Spider {
    SceneObject* body;
    MovementMotor* motor;
    SpiderAttackMoveController* attack;
    AI* ai;
  };
  // A spider standing `distance` in front of the player, noticed and attacking. Its motor
  // is switched off: the test places it.
  Spider spider(float distance, SceneObject* explosion = nullptr) {
    Spider s{};
    s.body = engine.createObject("EnemySpider");
    s.body->setPosition({0, 1, distance});
    s.body->addComponent<SphereCollider>()->setRadius(0.4f);
    // Kinematic, so neither gravity nor contacts move it from where the test sets it.
    s.body->addComponent<RigidBody>()->setKinematic(true);
    s.motor = s.body->addComponent<FreeMovementMotor>();
    // The attack still writes its wanted direction into the switched-off motor, and that is what
    // the tests read.
    s.motor->setEnabled(false);
    SceneObject* glow = engine.createObject("Glow", s.body);
    glow->addComponent<MeshRenderer>();
    glow->addComponent<SelfIlluminationBlink>();
    s.attack = addConfigured<SpiderAttackMoveController>(s.body, [&](SpiderAttackMoveController& c) {
      c.motor = s.motor;
      c.proximityRenderer = glow->getComponent<MeshRenderer>();
      c.intentionalExplosion = explosion;
    });
    // Off while the sight object and its AI are added, then on again below, so that enabling
    // happens with the AI already in place.
    s.attack->setEnabled(false);
    SceneObject* sight = engine.createObject("Sight", s.body);
    s.ai = addConfigured<AI>(sight, [&](AI& ai) { ai.behaviourOnSpotted = s.attack; });
    s.attack->setEnabled(true);
    return s;
  }
};

TEST_F(Walkers, TheSpiderStandsOffWithHysteresis) {
  Spider s = spider(1.9f);
  // About 0.8 s at 50 frames a second.
  frames(40);  // past the 0.7 s pause after noticing
  EXPECT_EQ(s.motor->movementDirection, Vec3(0.0f)) << "stops inside 2 m";
  // Between 2 and 3 m the previous state holds. At 2.8 m a halted spider stays halted, where a
  // single limit at 2 m would set it walking and stopping in turn.
  s.body->setPosition({0, 1, 2.8f});
  frame();
  EXPECT_EQ(s.motor->movementDirection, Vec3(0.0f)) << "stays stopped up to 3 m";
  s.body->setPosition({0, 1, 3.2f});
  frame();
  // The player is at z = 0 and the spider on the positive side, so following means walking along
  // -z.
  EXPECT_NEAR(s.motor->movementDirection.z, -1.0f, 1e-4f) << "follows beyond 3 m";
}

TEST_F(Walkers, TheFuseBurnsInSightPastNoReturnEvenWhenThePlayerHides) {
  SceneObject* boom = makeTemplate("Boom");
  Spider s = spider(3, boom);
  frames(35);  // the pause after noticing
  double start = now();
  while (s.attack->fuse() < 0.6f) frame();
  // From 0 to 0.6 in 1.2 s is a rate of 0.5 a second.
  EXPECT_NEAR(now() - start, 1.2, 0.06);
  // One more frame puts the fuse beyond 0.6, the point after which losing the player no longer
  // stops it.
  frame();
  s.ai->OnExitInterestArea();
  player->setPosition({0, 1, -200});  // out of reach and sight
  start = now();
  // Handed back to a cache it stays, switched off; with none it is destroyed: ask a handle.
  ObjectRef body(s.body);
  while (body && body->activeInHierarchy() && now() - start < 2) frame();
  EXPECT_FALSE(body && body->activeInHierarchy()) << "handed back";
  // The remaining 0.4 at 0.5 a second takes 0.8 s, and the rest is slack for a couple of frames.
  EXPECT_LT(now() - start, 0.85);
  EXPECT_NE(engine.find("Boom(Clone)"), nullptr) << "the explosion is left";
}

TEST_F(Walkers, TheExplosionHurtsByDistance) {
  struct Case {
    float distance, damage;
  };
  // Full damage at no distance, half at 2.5 m and none at 6 m.
  for (Case c : {Case{2.5f, 15}, Case{0, 30}, Case{6, 0}}) {
    // Refilled for every case, and high enough that the damage is never cut short by the player
    // running out of health.
    health->health = 1000;
    Spider s = spider(c.distance);
    s.attack->Explode();
    EXPECT_NEAR(1000 - health->health, c.damage, 1e-3f) << c.distance << " m";
  }
}

TEST_F(Walkers, ACachedSpiderComesBackWithAColdFuse) {
  Spider s = spider(3);
  s.attack->Explode();
  // The fuse must be cleared by the explosion itself, or a spider taken from the cache again would
  // go off early.
  EXPECT_FLOAT_EQ(s.attack->fuse(), 0.0f);
}

TEST_F(Walkers, BlinkingQuickensWithTheFuse) {
  Spider s = spider(30);  // too far for the fuse
  auto* blink = s.body->getComponentInChildren<SelfIlluminationBlink>();
  frames(35);
  int flips = 0;
  float last = blink->blink;
  for (int i = 0; i < 100; ++i) {
    frame();
    // Counts changes of the blink value, not its level: 100 frames are 2 s, and two changes a
    // second make 4. One either way is allowed for where the window starts.
    if (blink->blink != last) ++flips;
    last = blink->blink;
  }
  EXPECT_NEAR(flips, 4, 1) << "twice a second at an empty fuse";
}

TEST_F(Walkers, TheSpiderLosesTrackAfterTwoSecondsWithoutSight) {
  Spider s = spider(10);
  SceneObject* wall = engine.createObject("Wall");
  // Halfway between the spider at z = 10 and the player, and large enough to block the line of
  // sight.
  wall->setPosition({0, 1, 5});
  wall->addComponent<BoxCollider>()->setSize({10, 10, 0.2f});
  // The helper leaves the attack running, so it is stopped first to show that being spotted is
  // what starts it.
  s.attack->setEnabled(false);
  s.ai->OnSpotted();
  ASSERT_TRUE(s.attack->enabled());
  // Two seconds and another 60 frames, which leaves time for a sight check that does not run in
  // every frame.
  frames(2 * 50 + 60);
  EXPECT_FALSE(s.attack->enabled());
}

TEST_F(Walkers, SwitchingTheSpiderOffWithoutItsRendererIsReported) {
  Spider s = spider(5);
  s.attack->proximityRenderer = nullptr;
  s.attack->setEnabled(false);
  int errors = 0;
  for (auto& l : log.lines())
    if (l.level == LogLevel::Error && l.text == "proximityRenderer is null") ++errors;
  // Exactly one: the missing renderer is reported, and not repeated.
  EXPECT_EQ(errors, 1);
}

TEST_F(Walkers, TheReturnWalkEndsAtHomeFolded) {
  SceneObject* body = engine.createObject("EnemySpider");
  // The place where the controller is set up becomes its home.
  body->setPosition({5, 1, 5});
  body->addComponent<RigidBody>()->setKinematic(true);
  auto* motor = body->addComponent<FreeMovementMotor>();
  auto* anim = body->addComponent<SpiderAnimation>();
  auto* back = addConfigured<SpiderReturnMoveController>(body, [&](SpiderReturnMoveController& c) {
    c.motor = motor;
    c.animationBehaviour = anim;
  });
  // Moved 1 m along x and also raised by 0.5, to show that height plays no part in the way back.
  body->setPosition({6, 1.5f, 5});
  frame();
  EXPECT_NEAR(motor->movementDirection.x, -1.0f, 1e-4f);
  body->setPosition({5.05f, 1.5f, 5});
  frame();
  // At 0.05 m from home it is put exactly on the spot in x and z while its current height of 1.5
  // is kept.
  EXPECT_EQ(body->position(), Vec3(5, 1.5f, 5));
  EXPECT_FALSE(back->enabled());
  // Stopping the animation along with the controller leaves the spider in its resting pose.
  EXPECT_FALSE(anim->enabled());
}

TEST_F(Walkers, WalkClipWeightsShareTheQuarterTheWalkPointsInto) {
  struct Case {
    float angle;
    Vec4 weights;  // forward, right, back, left
  };
  // Halfway through a quarter the two neighbouring clips share evenly, as 45 / 90 = 0.5. Negative
  // angles lean to the left, and the weights of each case add up to 1.
  for (Case c : {Case{0, {1, 0, 0, 0}}, Case{45, {0.5f, 0.5f, 0, 0}}, Case{90, {0, 1, 0, 0}}, Case{135, {0, 0.5f, 0.5f, 0}},
                 Case{180, {0, 0, 1, 0}}, Case{-45, {0.5f, 0, 0, 0.5f}}, Case{-135, {0, 0, 0.5f, 0.5f}}}) {
    Vec4 w = quadrantWeights(c.angle);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-5f) << c.angle << " degrees, clip " << i;
  }
}

TEST_F(Walkers, TheMechAlternatesItsWeaponsWhileAimed) {
  SceneObject* body = engine.createObject("EnemyMech");
  body->setPosition({0, 1, 3.5f});
  // Turned to face the player, so aiming is not held up by a turn.
  body->setRotation(lookRotation({0, 0, -1}));
  body->addComponent<SphereCollider>()->setRadius(0.5f);
  body->addComponent<RigidBody>()->setKinematic(true);
  auto* motor = body->addComponent<MechMovementMotor>();
  SceneObject* head = engine.createObject("Head", body);
  SceneObject* gunA = engine.createObject("GunA", head);
  SceneObject* gunB = engine.createObject("GunB", head);
  auto* a = gunA->addComponent<FireCounter>();
  auto* b = gunB->addComponent<FireCounter>();
  auto* attack = addConfigured<MechAttackMoveController>(body, [&](MechAttackMoveController& c) {
    c.motor = motor;
    c.head = head;
    // The middle slot is left empty on purpose: the alternation has to cope with weapons that are
    // not there.
    c.weaponBehaviours = {ComponentHandle(a), ComponentHandle(), ComponentHandle(b)};
  });
  SceneObject* sight = engine.createObject("Sight", body);
  sight->setLocalPosition({0, 0, 0});
  addConfigured<AI>(sight, [&](AI& ai) { ai.behaviourOnSpotted = attack; });
  attack->setEnabled(true);
  seconds(6);
  // The shots are indexed below, so too few of them must end the test first.
  ASSERT_GE(a->shots.size(), 3u);
  ASSERT_GE(b->shots.size(), 3u);
  // One firing interval from A to B. If the empty slot used up a turn of its own, the gap would be
  // 1 s.
  EXPECT_NEAR(b->shots[0] - a->shots[0], 0.5, 0.05) << "the empty slot in between is passed over";
  // After the last weapon the turn goes back to the first, with the same interval.
  EXPECT_NEAR(a->shots[1] - b->shots[0], 0.5, 0.05);
}

TEST_F(Walkers, AMechFarOffItsWayStopsAndTurnsBeforeWalking) {
  SceneObject* body = engine.createObject("EnemyMech");
  body->setPosition({0, 1, 10});
  body->addComponent<SphereCollider>()->setRadius(0.5f);
  auto* rb = body->addComponent<RigidBody>();
  rb->setUseGravity(false);
  auto* motor = body->addComponent<MechMovementMotor>();
  // An unrotated mech faces +z, so walking along +x asks for a quarter turn first.
  motor->movementDirection = {1, 0, 0};
  frame();
  EXPECT_FALSE(motor->facingRight());
  // Velocity is checked while the mech still faces the wrong way: it must not slide sideways
  // during the turn.
  EXPECT_LT(glm::length(rb->velocity()), 0.01f) << "turns on the spot";
  seconds(12);  // the turn slows as the error shrinks
  EXPECT_TRUE(motor->facingRight());
  EXPECT_GT(rb->velocity().x, 2.5f) << "then walks";
  // A zero direction means stand still, and the body has to be braked, not left to coast.
  motor->movementDirection = Vec3(0.0f);
  seconds(2);
  EXPECT_LT(glm::length(rb->velocity()), 0.01f) << "told to stand, it stands";
}

}  // namespace

namespace {

TEST_F(Walkers, AMechStandingOnTheGroundFinishesItsTurn) {
  engine.module<PhysicsWorld>()->setGravity({0, -9.81f, 0});
  SceneObject* ground = engine.createObject("Ground");
  // The box is 1 high, so its top lies at y = 0. The mech's box is 2.2 high and centred at 1.1, so
  // it starts just touching the ground.
  ground->setPosition({0, -0.5f, 10});
  auto slick = std::make_shared<PhysicMaterial>();
  // The same frictionless material goes on the ground and on the mech, so contact does not hold
  // back the turn.
  slick->friction = 0;
  ground->addComponent<BoxCollider>()->setSize({40, 1, 40});
  ground->getComponent<BoxCollider>()->setSharedMaterial(slick);
  SceneObject* body = engine.createObject("EnemyMech");
  body->setPosition({0, 1.1f, 10});
  // Facing +x is a yaw of 90, so only 11 degrees remain. The turning effort shrinks with the
  // error, which makes this last stretch the hardest to finish.
  body->setEulerAngles({0, 101, 0});
  body->addComponent<BoxCollider>()->setSize({1.4f, 2.2f, 1.2f});
  body->getComponent<BoxCollider>()->setSharedMaterial(slick);
  body->addComponent<RigidBody>()->setMass(5);
  auto* motor = body->addComponent<MechMovementMotor>();
  motor->movementDirection = {1, 0, 0};
  seconds(8);
  // The difference is taken around the circle, so a yaw on the far side of 0 or 360 would still
  // compare correctly.
  EXPECT_LT(std::abs(platform::deltaAngle(body->eulerAngles().y, 90)), 5.0f);
  EXPECT_TRUE(motor->facingRight());
}

TEST_F(Walkers, AnUnanimatedHeadAimsWhereTheMechFacesWithoutDrifting) {
  SceneObject* body = engine.createObject("EnemyMech");
  body->setPosition({0, 1, 10});
  body->addComponent<RigidBody>()->setUseGravity(false);
  SceneObject* head = engine.createObject("Head", body);
  auto* motor = addConfigured<MechMovementMotor>(body, [&](MechMovementMotor& m) { m.head = head; });
  // Facing and walking directions differ on purpose: the head has to follow the facing one.
  motor->facingDirection = {1, 0, 0};
  motor->movementDirection = {0, 0, 1};
  for (int i = 0; i < 150; ++i) {
    // The head is a child and is carried along by each turn, one degree a frame up to 149. With no
    // animation to reset its pose, a correction added onto the last one would build up, and the
    // two checks below would show it.
    body->setEulerAngles({0, float(i), 0});  // the body turns beneath it
    frame();
  }
  EXPECT_NEAR(glm::dot(head->forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f);
  EXPECT_NEAR(head->up().y, 1.0f, 1e-3f) << "level";
}

}  // namespace
