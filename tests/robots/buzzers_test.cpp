// Swarm and kamikaze buzzers.
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "robot_world.h"
#include "robots/BuzzerKamikazeControllerAndAi.h"
#include "robots/Health.h"
#include "robots/HoverMovementMotor.h"
#include "robots/KamikazeMovementMotor.h"
#include "robots/SwarmAI.h"

using namespace platform;
using namespace game;

namespace {

// Gives each test a player with Health as the target, plus builders for buzzers and for the swarm
// volume. Zaps are read from the drop in that Health between frames.
struct Buzzers : robot_test::RobotWorld {
  SceneObject* player = nullptr;
  Health* health = nullptr;

  void SetUp() override {
    RobotWorld::SetUp();
    player = targetPlayer(health);
  }
  // Gravity is off and the hover motor starts disabled, so a motor found enabled later was
  // switched on by the swarm. The child holds the emitter that the charge test looks up through
  // getComponentInChildren.
  SceneObject* buzzer(const std::string& name, Vec3 at) {
    SceneObject* b = engine.createObject(name);
    b->setPosition(at);
    b->addComponent<SphereCollider>()->setRadius(0.2f);
    b->addComponent<RigidBody>()->setUseGravity(false);
    b->addComponent<HoverMovementMotor>()->setEnabled(false);
    SceneObject* ball = engine.createObject("Ball", b);
    ball->addComponent<ParticleEmitter>();
    ball->addComponent<LineRenderer>()->setEnabled(false);
    return b;
  }
  // The buzzer list and the trigger box are filled in inside the callback. A null entry becomes an
  // empty slot on purpose. The box reaches 15 m from its centre along x and z, so buzzers at 6 m
  // are inside and a player at z = 100 is outside.
  SwarmAI* swarm(std::vector<SceneObject*> bs, Vec3 at = {0, 1, 0}) {
    SceneObject* volume = engine.createObject("Swarm");
    volume->setPosition(at);
    return addConfigured<SwarmAI>(volume, [&](SwarmAI& s) {
      for (SceneObject* b : bs) s.buzzers.emplace_back(b ? b->getComponent<HoverMovementMotor>() : nullptr);
      auto* box = volume->addComponent<BoxCollider>();
      box->setSize({30, 10, 30});
      box->setTrigger(true);
    });
  }
};

TEST_F(Buzzers, TheAttackerRoleCyclesAndWrapsWhenABuzzerIsDestroyed) {
  std::vector<SceneObject*> bs = {buzzer("A", {3, 1, 0}), buzzer("B", {-3, 1, 0}), buzzer("C", {0, 1, 3})};
  // The null sits in slot 1, yet attacker numbers index the compacted swarm() list: A is 0, B is 1
  // and C is 2.
  SwarmAI* s = swarm({bs[0], nullptr, bs[1], bs[2]});
  EXPECT_EQ(warnings("buzzer not found"), 0) << "logged, not warned";
  EXPECT_EQ(s->swarm().size(), 3u) << "the empty slot is skipped";
  EXPECT_FLOAT_EQ(s->swarm()[0].charged, 0.5f) << "the first attacker has a head start";
  frames(2);
  ASSERT_TRUE(s->isAttacking());
  std::vector<int> attackers = {s->attacker()};
  for (int i = 0; i < 60 * 50 && attackers.size() < 4; ++i) {
    frame();
    // Only changes are recorded, so four entries mean three hand-overs, the last one wrapping from
    // 2 to 0.
    if (s->attacker() != attackers.back()) attackers.push_back(s->attacker());
  }
  EXPECT_EQ(attackers, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_LT(health->health, 1000.0f) << "the zaps hurt";

  for (int i = 0; i < 60 * 50 && s->attacker() != 2; ++i) frame();
  ASSERT_EQ(s->attacker(), 2);
  // Removes the attacker at the end of the list. Index 2 no longer exists among two buzzers, so
  // the role has to return to 0.
  engine.destroyNow(bs[2]);
  frame();
  EXPECT_EQ(s->swarm().size(), 2u);
  EXPECT_EQ(s->attacker(), 0);
}

TEST_F(Buzzers, TheFirstZapWaitsForTheHeadStartChargeAndZapsAreSpacedByTheMinimumPause) {
  SceneObject* a = buzzer("A", {1.5f, 1, 0});
  SceneObject* b = buzzer("B", {-1.5f, 1, 0});
  a->setRotation(lookRotation(Vec3(-1, 0, 0)));
  SwarmAI* s = swarm({a, b});
  double start = now();
  std::vector<double> zaps;
  float last = health->health;
  for (int i = 0; i < 60 * 30; ++i) {
    frame();
    // A zap is timed by the frame in which health falls, hence the small tolerance below. Half a
    // charge at 6 s per charge gives 3 s for the first zap.
    if (health->health < last) zaps.push_back(now() - start);
    last = health->health;
  }
  ASSERT_GE(zaps.size(), 2u);
  EXPECT_GE(zaps[0], 3.0 - 0.05) << "0.5 charge, 6 s per full charge";
  EXPECT_GE(zaps[1], 6.0 - 0.05) << "later attackers charge from nothing";
  EXPECT_GE(zaps[1] - zaps[0], 1.0);
  (void)s;
}

TEST_F(Buzzers, BuzzersFloatHomeWhenThePlayerLeavesAndSnapToTheirStartPose) {
  SceneObject* a = buzzer("A", {3, 1, 0});
  SwarmAI* s = swarm({a});
  frames(2);
  ASSERT_TRUE(a->getComponent<HoverMovementMotor>()->enabled());
  frames(30);
  player->setPosition({0, 1, 100});
  frames(2);
  EXPECT_FALSE(s->isAttacking());
  // Moved by hand to exactly 0.5 m from home, where the expected length is 0.2 * 0.5 = 0.1. The
  // tolerance allows for movement during the frame.
  a->setPosition({3.5f, 1, 0});
  frame();
  auto* motor = a->getComponent<HoverMovementMotor>();
  EXPECT_TRUE(motor->enabled());
  EXPECT_NEAR(glm::length(motor->movementDirection), 0.2f * 0.5f, 0.02f) << "0.5 m from home";
  // At 0.05 m the buzzer is put exactly on its start position, so the comparison below needs no
  // tolerance. Its velocity must be zeroed too, or it would drift off again with the motor
  // disabled.
  a->setPosition({3.05f, 1, 0});
  frame();
  EXPECT_FALSE(motor->enabled());
  EXPECT_EQ(a->position(), Vec3(3, 1, 0));
  EXPECT_EQ(a->getComponent<RigidBody>()->velocity(), Vec3(0.0f));
}

TEST_F(Buzzers, TheElectricBallShowsOnlyAboveEightyPercentCharge) {
  SceneObject* a = buzzer("A", {6, 1, 0});
  SceneObject* b = buzzer("B", {-6, 1, 0});
  SwarmAI* s = swarm({a, b});
  auto* ballB = b->getComponentInChildren<ParticleEmitter>();
  frames(2);
  // Stops just short of the 80 percent threshold. At 6 s per charge one frame adds only a few
  // thousandths, so the charge is still below 0.8 when the size is checked.
  for (int i = 0; i < 60 * 5 && s->swarm()[1].charged < 0.79f; ++i) frame();
  EXPECT_FLOAT_EQ(ballB->maxSize, 0.0f);
  for (int i = 0; i < 60 * 5 && s->swarm()[1].charged < 1.0f; ++i) frame();
  EXPECT_FLOAT_EQ(ballB->minSize, 0.3f);
  EXPECT_FLOAT_EQ(ballB->maxSize, 0.45f);
}

TEST_F(Buzzers, AKamikazeZapsWhenCloseAndFacingAtMostEveryOneToTwoSeconds) {
  SceneObject* k = engine.createObject("KamikazeBuzzer");
  k->setPosition({0, 1, -1.5f});
  k->addComponent<SphereCollider>()->setRadius(0.2f);
  auto* rb = k->addComponent<RigidBody>();
  // A kinematic body is not moved by the motor's forces, so distance and facing stay constant and
  // only the zap timer decides when health drops.
  rb->setKinematic(true);  // held close, facing the player
  auto* motor = k->addComponent<KamikazeMovementMotor>();
  auto* c = addConfigured<BuzzerKamikazeControllerAndAi>(k, [&](BuzzerKamikazeControllerAndAi& c) { c.motor = motor; });
  std::vector<double> zaps;
  std::vector<float> amounts;
  float last = health->health;
  for (int i = 0; i < 60 * 10; ++i) {
    frame();
    if (health->health < last) {
      zaps.push_back(now());
      amounts.push_back(last - health->health);
    }
    last = health->health;
  }
  ASSERT_GE(zaps.size(), 4u);
  EXPECT_GE(zaps[0], 1.0 - 0.03);
  for (size_t i = 1; i < zaps.size(); ++i) {
    EXPECT_GE(zaps[i] - zaps[i - 1], 1.0 - 0.03);
    EXPECT_LE(zaps[i] - zaps[i - 1], 2.0 + 0.05);
  }
  for (float a : amounts) {
    EXPECT_GE(a, 2.9f);
    EXPECT_LE(a, 5.0f);
  }
  EXPECT_EQ(motor->movementTarget, Vec3(0.0f)) << "veers off inside its threat range";
  k->setRotation(lookRotation(Vec3(0, 0, -1)));
  size_t before = zaps.size();
  // Watches for longer than the 2 s maximum pause, so the lack of zaps comes from the facing and
  // not from the timer.
  for (int i = 0; i < 60 * 3; ++i) {
    float h = health->health;
    frame();
    if (health->health < h) zaps.push_back(now());
  }
  EXPECT_EQ(zaps.size(), before) << "turned away, it does not zap";
  (void)c;
}

TEST_F(Buzzers, FlatYawIsSignedAboutWorldUp) {
  // Turning from +z to +x counts as positive and to -x as negative. In the last case the target is
  // 5 up but straight ahead, giving 0.
  EXPECT_NEAR(flatYawTo({0, 0, 1}, {1, 0, 0}), 90.0f, 1e-3f);
  EXPECT_NEAR(flatYawTo({0, 0, 1}, {-1, 0, 0}), -90.0f, 1e-3f);
  EXPECT_NEAR(flatYawTo({0, 0, 1}, {0, 5, 1}), 0.0f, 1e-3f) << "height plays no part";
}

}  // namespace
