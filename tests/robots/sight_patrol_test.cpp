// Robot sight, patrol routes and the strafing attack.
#include "platform/physics/physics.h"
#include "robot_world.h"
#include "robots/AI.h"
#include "robots/AttackMoveController.h"
#include "robots/FreeMovementMotor.h"
#include "robots/PatrolMoveController.h"
#include "robots/PatrolRoute.h"

using namespace platform;
using namespace game;

namespace {

// Tests how a robot sees the player, follows its route and attacks. The fixture provides a player,
// and builds routes and robots on request. A robot's AI sits on a child object with a trigger
// sphere and switches between two behaviours on the body, patrol and attack, which both steer
// through one motor. Tests mostly move the player or robot, run a few frames for physics to
// notice, and then check which behaviour is enabled.
struct SightPatrol : robot_test::RobotWorld {
  SceneObject* player = nullptr;

  void SetUp() override {
    RobotWorld::SetUp();
    player = engine.createObject("Player");
    player->setTag("Player");
    player->setPosition({0, 1, 10});
    player->addComponent<SphereCollider>()->setRadius(0.5f);
    player->addComponent<RigidBody>()->setUseGravity(false);
  }
  // Makes one object per position, in list order, so a point's index in the route equals its index
  // in `points`. An empty list gives a route without points.
  PatrolRoute* route(std::vector<Vec3> points, bool pingPong) {
    std::vector<Ref<PatrolPoint>> refs;
    for (size_t i = 0; i < points.size(); ++i) {
      std::string name = "P";
      name += std::to_string(i);
      SceneObject* p = engine.createObject(name);
      p->setPosition(points[i]);
      refs.emplace_back(p->addComponent<PatrolPoint>());
    }
    return make<PatrolRoute>("Route", [&](PatrolRoute& r) {
      r.patrolPoints = refs;
      r.pingPong = pingPong;
    });
  }
  // A robot: body with motor, a sight child with a trigger sphere, and two behaviours.
  struct Robot {
    SceneObject* body;
    FreeMovementMotor* motor;
    AI* ai;
    PatrolMoveController* patrol;
    AttackMoveController* attack;
  };
  // The order matters: the behaviours need the motor, and the AI needs both behaviours. The sight
  // sphere reaches 6 units, so a player at z = 4 is in reach of a robot at the origin and one at z
  // = 20 is not.
  Robot robot(Vec3 at, PatrolRoute* r) {
    Robot out{};
    out.body = engine.createObject("Robot");
    out.body->setPosition(at);
    out.body->addComponent<SphereCollider>()->setRadius(0.4f);
    auto* rb = out.body->addComponent<RigidBody>();
    rb->setUseGravity(false);
    out.motor = out.body->addComponent<FreeMovementMotor>();
    out.patrol = addConfigured<PatrolMoveController>(out.body, [&](PatrolMoveController& c) {
      c.motor = out.motor;
      c.patrolRoute = r;
    });
    out.attack = addConfigured<AttackMoveController>(out.body, [&](AttackMoveController& c) { c.motor = out.motor; });
    SceneObject* sight = engine.createObject("Sight", out.body);
    sight->setLocalPosition(Vec3(0.0f));
    auto* sphere = sight->addComponent<SphereCollider>();
    sphere->setRadius(6);
    sphere->setTrigger(true);
    out.ai = addConfigured<AI>(sight, [&](AI& ai) {
      ai.behaviourOnSpotted = out.attack;
      ai.behaviourOnLostTrack = out.patrol;
    });
    return out;
  }
};

TEST_F(SightPatrol, RoutesAreWalkedLoopingOrBackAndForth) {
  struct Case {
    bool pingPong;
    std::vector<int> order;
  };
  for (const Case& c : {Case{true, {0, 1, 2, 3, 2, 1, 0, 1}}, Case{false, {0, 1, 2, 3, 0, 1, 2, 3}}}) {
    // Each row needs a fresh scene. The player is destroyed with the rest, so SetUp is called
    // again to make a new one.
    engine.destroyAllInStorage(Storage::Scene);
    SetUp();
    PatrolRoute* r = route({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, c.pingPong);
    Robot bot = robot({0, 0.5f, -0.6f}, r);
    player->setPosition({0, 1, 100});  // out of sight
    std::vector<int> seen;
    // Notes the target index only when it changes, so a point targeted twice running would show
    // once. The limit of 3000 frames is 60 s of game time, which ends the loop if the robot gets
    // stuck.
    for (int i = 0; i < 3000 && seen.size() < c.order.size(); ++i) {
      if (seen.empty() || seen.back() != bot.patrol->nextPoint()) seen.push_back(bot.patrol->nextPoint());
      frame();
    }
    EXPECT_EQ(seen, c.order) << (c.pingPong ? "ping-pong" : "loop");
  }
}

TEST_F(SightPatrol, TheClosestPointBehindTheRobotAlongTheRouteIsSkipped) {
  PatrolRoute* r = route({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}}, false);
  EXPECT_EQ(r->GetClosestPatrolPoint({0, 0, 3.4f}), 1) << "point 1 ahead";
  // Point 1 is still the nearest, 0.6 away against 3.4 to point 2, but going back to it would turn
  // the robot round.
  EXPECT_EQ(r->GetClosestPatrolPoint({0, 0, 4.6f}), 2) << "just past point 1, heading on";
  PatrolRoute* pingPong = route({{0, 0, 0}, {0, 0, 4}}, true);
  EXPECT_EQ(pingPong->GetClosestPatrolPoint({0, 0, 5}), 1) << "the last point of a ping-pong route stays";
  PatrolRoute* empty = route({}, false);
  // An empty route answers 0 instead of failing, although it has no point 0.
  EXPECT_EQ(empty->GetClosestPatrolPoint({1, 2, 3}), 0);
}

TEST_F(SightPatrol, ThePlayerIsSpottedOnlyInClearViewAndInsideTheRoutesArea) {
  PatrolRoute* r = route({{0, 0, 0}, {0, 0, 1}}, false);
  Robot bot = robot({0, 1, 0}, r);
  // Between the phases the player goes back to z = 20, out of the sphere, so that each approach is
  // a new entry into it.
  player->setPosition({0, 1, 20});
  frames(2);
  EXPECT_TRUE(bot.patrol->enabled());
  EXPECT_FALSE(bot.attack->enabled()) << "every robot starts patrolling";

  SceneObject* wall = engine.createObject("Wall");
  wall->setPosition({0, 1, 2.5f});
  // The wall stands at z = 2.5, across the straight line from the robot at z = 0 to the player at
  // z = 4.
  wall->addComponent<BoxCollider>()->setSize({4, 4, 0.2f});
  player->setPosition({0, 1, 4});
  frames(3);
  EXPECT_FALSE(bot.ai->spotted()) << "behind a wall";

  player->setPosition({0, 1, 20});
  frames(3);
  // The wall goes while the player is far off. From here only the interest area can keep the robot
  // from spotting them.
  engine.destroyNow(wall);
  bot.ai->OnExitInterestArea();
  player->setPosition({0, 1, 4});
  frames(3);
  EXPECT_FALSE(bot.ai->spotted()) << "outside its route's area";

  player->setPosition({0, 1, 20});
  frames(3);
  bot.ai->OnEnterInterestArea();
  player->setPosition({0, 1, 4});
  frames(3);
  EXPECT_TRUE(bot.ai->spotted());
  EXPECT_TRUE(bot.attack->enabled());
  EXPECT_FALSE(bot.patrol->enabled());
  bot.ai->OnLostTrack();
  EXPECT_TRUE(bot.patrol->enabled());
  EXPECT_FALSE(bot.attack->enabled());
}

TEST_F(SightPatrol, TheRouteTellsItsRegisteredPatrollersWhenTheyLeaveItsArea) {
  PatrolRoute* r = route({{0, 0, 0}, {0, 0, 1}}, false);
  auto* box = r->object().addComponent<BoxCollider>();
  // The box reaches 2 units each way from the route's object; the robot starts inside it, and z =
  // 30 is far outside.
  box->setSize({4, 4, 4});
  box->setTrigger(true);
  Robot bot = robot({0, 1, 0}, r);
  player->setPosition({0, 1, 40});
  frames(3);
  // With motor and patrol off, the robot stays where it is put instead of walking back to its
  // route.
  bot.motor->setEnabled(false);
  bot.patrol->setEnabled(false);
  bot.body->setPosition({0, 1, 30});
  frames(3);
  // Only 2 units away with nothing between, so the left area is the one reason not to spot the
  // player.
  player->setPosition({0, 1, 32});
  frames(3);
  EXPECT_FALSE(bot.ai->spotted()) << "it walked out of the area";
}

TEST_F(SightPatrol, TheAttackersWeaponIsOnExactlyWhileItIs) {
  PatrolRoute* r = route({{0, 0, 0}}, false);
  Robot bot = robot({0, 1, 12.5f}, r);
  SceneObject* gun = engine.createObject("Gun", bot.body);
  auto* weapon = gun->addComponent<PatrolPoint>();  // any component will do
  bot.attack->weaponBehaviour = weapon;
  weapon->setEnabled(false);  // as the patrolling robot carries it
  // The AI's handlers are called directly and no frame is run, so the weapon has to switch within
  // the call itself.
  bot.ai->OnSpotted();
  EXPECT_TRUE(weapon->enabled());
  bot.ai->OnLostTrack();
  EXPECT_FALSE(weapon->enabled());
}

TEST_F(SightPatrol, InFrontOfThePlayerTheAttackerChangesSideAtMostEveryPointEightSeconds) {
  PatrolRoute* r = route({{0, 0, 0}}, false);
  Robot bot = robot({0, 1, 12.5f}, r);
  bot.motor->setEnabled(false);  // held in front of the player, facing them
  bot.patrol->setEnabled(false);
  bot.attack->setEnabled(true);
  std::vector<double> flips;
  float side = bot.attack->side();
  // 200 frames are 4 s, room for up to five changes 0.8 s apart; at least four are required, so an
  // attacker that hardly ever changes side fails too.
  for (int i = 0; i < 200; ++i) {
    frame();
    if (bot.attack->side() != side) {
      side = bot.attack->side();
      flips.push_back(now());
    }
  }
  ASSERT_GE(flips.size(), 4u);
  for (size_t i = 1; i < flips.size(); ++i) EXPECT_GT(flips[i] - flips[i - 1], 0.8 - 1e-6);
  // The player at z = 10 lies on the negative z side of the robot at 12.5. The direction is set
  // even though the motor is switched off.
  EXPECT_NEAR(bot.motor->facingDirection.z, -1.0f, 1e-3f) << "faces the player";
}

}  // namespace
