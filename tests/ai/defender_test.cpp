// The defender: orders by key within its command sphere (also in a frame without a physics
// step), following and staying, fighting every living monster it sees and standing down
// when none is left, blows and shots, turning when struck, its warnings; and a real
// monster hunting it while it fights back.

#include "ai/AdvancedAiDefender.h"
#include "ai_world.h"
#include "player/Projectile.h"

namespace ai_test {
namespace {

using game::AdvancedAiDefender;

// Steps a defender through orders, fights and blows, with real monsters as its opponents, and
// reads its flags and saved state by field name. The fixture places it as "Guard" on the ally
// layer and gives it the masks for monsters and walls, so a test states just what differs. As in
// the other AI tests, the scene is described first, then loaded, and stepped a few frames before
// its senses are checked.
struct Defender : AiWorld {
  Defender() { templates.push_back({{"name", "Spit"}, {"components", Json::array({{{"type", "SphereCollider"}, {"radius", 0.1}}})}}); }
  Json& defender(Json fields = Json::object(), Vec3 at = {0, 0, 0}, float yaw = 0) {
    // Fields passed by a test win over these masks; ItWarnsOfMissingLayers relies on that to set
    // both to 0.
    Json layers = {{"layers", {{"enemyUniqueLayer", kMonsterMask}, {"viewObstructionLayer", kWallMask}}}};
    return creature("AdvancedAiDefender", "Guard", at, merged(layers, fields), yaw, kAllyLayer);
  }
  AdvancedAiDefender& guard() { return ai<AdvancedAiDefender>("Guard"); }
  // Works just while the monster still has its component. A fallen one loses it, so waits for a
  // death test the component itself instead.
  float health(const std::string& name) { return object(name).getComponent<AdvancedAiEnemy>()->generalParameters.botHealth; }
};

TEST_F(Defender, ItStaysFollowsOnFWithinReachAndStaysAgainOnG) {
  player({0, 0, 6});
  defender();
  load();
  press("f");
  EXPECT_FALSE(flag(guard(), "followSwitch")) << "the player is 6 m away, beyond the 3 m command sphere";
  movePlayer({0, 0, 2});
  // Gives the command sphere a few frames to take in the player's new place before the key goes
  // down.
  frames(3);
  press("f");
  EXPECT_TRUE(flag(guard(), "followSwitch"));
  EXPECT_EQ(modeOf(guard()), "follow");

  // The 3 m sphere limits the giving of orders and not the following: with the player 12 m off, it
  // keeps walking after them.
  movePlayer({0, 0, 12});
  frames(10);
  EXPECT_FLOAT_EQ(agent("Guard").speed, 2.5f);
  EXPECT_GT(glm::length(agent("Guard").velocity()), 1.0f);
  // About 10.5 m remain until it is within 1.5 m of the player, 4.2 s at 2.5 m/s. Having stopped
  // there, it is again near enough to hear G.
  ASSERT_TRUE(runUntil([&] { return agent("Guard").isStopped(); }, 8));
  EXPECT_LE(flatDistance(object("Guard").position(), {0, 0, 12}), 1.5f + 0.05f);

  press("g");
  EXPECT_FALSE(flag(guard(), "followSwitch"));
  const Vec3 stayedAt = object("Guard").position();
  movePlayer({0, 0, -10});
  frames(60);
  EXPECT_LT(flatDistance(object("Guard").position(), stayedAt), 0.01f);
  EXPECT_EQ(modeOf(guard()), "idle");
}

TEST_F(Defender, AnOrderInAFrameWithoutAPhysicsStepIsObeyed) {
  player({0, 0, 2});
  defender();
  load();
  frames(3);
  constexpr float kShort = 0.005f;  // four frames to a physics step
  // Runs short frames as long as the next one would bring on a physics step. With a step of 0.02
  // s, being 0.015 s past the last step means the next frame reaches 0.02, so that frame is run
  // here; the loop ends with the following frame sure to fall between two steps. The small
  // tolerance absorbs rounding.
  const Time& time = engine.time();
  while (time.time + kShort - time.fixedTime >= time.fixedDeltaTime - 1e-6) engine.runFrame(kShort);
  const double stepsDone = time.fixedTime;
  // The key is set by hand so that it is down for exactly this one short frame.
  keys->held = {"f"};
  engine.runFrame(kShort);
  keys->held.clear();
  // Guards the setup: had a step run after all, the check below would no longer show anything
  // about frames without one.
  ASSERT_EQ(time.fixedTime, stepsDone) << "the key went down in a frame without a physics step";
  EXPECT_TRUE(flag(guard(), "followSwitch"));
}

TEST_F(Defender, ItsIdleClipPlaysOnWhileItStands) {
  player({0, 0, 8});
  defender({{"animations", {{"idleAnim", {"Idle", "Walk"}}}}});
  load();
  frames();
  // The index into idleAnim that the defender picked. The test does not assume which clip it is,
  // it checks that the pick holds over 60 frames; drawing again would restart or switch the clip.
  const int chosen = state(guard(), "chosenIdle").get<int>();
  const std::string clip = chosen == 0 ? "Idle" : "Walk";
  for (int i = 0; i < 60; ++i) {
    frames();
    ASSERT_EQ(state(guard(), "chosenIdle").get<int>(), chosen) << "frame " << i;
    ASSERT_TRUE(playing(clip, "Guard"));
  }
}

TEST_F(Defender, ItFightsALivingMonsterInViewUntilItFallsThenStandsDown) {
  player({0, 0, -30});
  defender({{"meleeAttack", {{"meleeAttackDamage", {10}}, {"meleeAttacksInterval", 0.2}}}});
  monster("Monster", {0, 0, 4}, {{"generalParameters", {{"botHealth", 30}}}}, 180);
  load();
  frames(3);
  EXPECT_TRUE(flag(guard(), "isAttacking"));
  // Fighting closes the way for orders twice over, through this flag and through the disabled
  // sphere, and both must come back once it stands down.
  EXPECT_FALSE(flag(guard(), "canCommand"));
  EXPECT_FALSE(guard().commandSphere()->enabled());
  EXPECT_EQ(state(guard(), "enemy")["object"], "Monster");
  // It runs at 5 m/s toward a foe and drops back to 2.5 m/s afterwards.
  EXPECT_FLOAT_EQ(agent("Guard").speed, 5.0f);
  ASSERT_TRUE(runUntil([&] { return object("Monster").getComponent<AdvancedAiEnemy>() == nullptr; }, 8))
      << "three plain blows of 10 fell it";
  frames(2);
  EXPECT_FALSE(flag(guard(), "isAttacking")) << "the body is scenery on the layer \"Default\"";
  EXPECT_TRUE(flag(guard(), "canCommand"));
  EXPECT_TRUE(guard().commandSphere()->enabled());
  EXPECT_FLOAT_EQ(agent("Guard").speed, 2.5f);
}

TEST_F(Defender, OrdersAreIgnoredWhileItFights) {
  // At 1 m the player is well inside the command sphere, so the fight is the one reason left for F
  // to have no effect.
  player({0, 0, -1});
  defender();
  monster("Monster", {0, 0, 4}, {}, 180);
  load();
  frames(3);
  ASSERT_TRUE(flag(guard(), "isAttacking"));
  press("f");
  EXPECT_FALSE(flag(guard(), "followSwitch"));
}

TEST_F(Defender, AMonsterBehindAWallOrWithoutHealthIsLeftAlone) {
  struct Case {
    const char* what;
    bool wall;
    float health;
    bool fights;
  };
  // The second and third rows each differ from the first in one thing, so the missing fight can be
  // put down to the wall or to the health alone.
  const Case cases[] = {{"in plain view", false, 100, true},
                        {"behind a wall", true, 100, false},
                        {"at 0 health", false, 0, false}};
  for (const Case& c : cases) {
    objects = Json::array();
    floor();
    if (c.wall) wall("Wall", {0, 1.5f, 2}, {6, 3, 0.4f});
    player({0, 0, -30});
    defender();
    monster("Monster", {0, 0, 4}, {{"generalParameters", {{"botHealth", c.health}}}}, 180);
    load();
    frames(3);
    EXPECT_EQ(flag(guard(), "isAttacking"), c.fights) << c.what;
  }
}

TEST_F(Defender, ABlowWithAClipReachesTheMonsterWithTheDefendersPosition) {
  player({0, 0, -30});
  defender({{"animations", {{"meleeAttackAnim", {"Blow"}}}},  // 2 s
            {"meleeAttack", {{"meleeAttackDamage", {10}}, {"damageTimeNormalized", 0.5}}}});
  monster("Monster", {0, 0, 1.4f});  // right ahead, looking away
  load();
  // This switch goes false when a blow begins, which makes it the start mark for timing the
  // damage.
  ASSERT_TRUE(runUntil([&] { return !flag(guard(), "meleeAttacksSwitch"); }, 1));
  const double struck = now();
  ASSERT_TRUE(runUntil([&] { return health("Monster") < 100; }, 2));
  EXPECT_NEAR(now() - struck, 1.0, 0.05) << "half the 2 s clip";
  EXPECT_FLOAT_EQ(health("Monster"), 90);
  // The monster looked away from the defender, so it can aim this turn only because the blow also
  // brought the defender's position.
  EXPECT_TRUE(enemy().turningToDefender());
  ASSERT_TRUE(runUntil([&] { return !enemy().turningToDefender(); }, 3));
  EXPECT_LT(game::ai::facingAngle(object("Monster"), object("Guard").position()), 20.0f) << "it faces the defender";
}

TEST_F(Defender, ARangedDefenderShootsFromWhereItStandsAndItsShotsSpareThePlayer) {
  player({0, 0, -30});
  defender({{"attackMode", "Ranged"}, {"rangedAttack", {{"projectileTemplate", {{"template", "Spit"}}}}}});
  // The child that marks where shots start, 1 m up and 0.6 m ahead of the defender.
  objects.back()["children"].push_back({{"name", "_ProjectileOrigin"}, {"position", {0, 1, 0.6}}});
  monster("Monster", {0, 0, 4}, {}, 180);
  load();
  // The entry holds no object name until a projectile exists, so waiting for a string is waiting
  // for the first shot.
  ASSERT_TRUE(runUntil([&] { return state(guard(), "pro")["object"].is_string(); }, 2));
  const Json shot = state(guard(), "pro");
  auto* projectile = engine.find(shot["object"].get<std::string>())->getComponent<game::Projectile>();
  ASSERT_NE(projectile, nullptr);
  EXPECT_FALSE(projectile->playerTarget);
  EXPECT_TRUE(projectile->damageMethodName.empty());
  ASSERT_TRUE(runUntil([&] { return health("Monster") < 100; }, 2)) << "the shot hurts the monster through \"GotHit\"";
  EXPECT_LT(glm::length(object("Guard").position()), 0.01f) << "it never walks toward the monster";
  EXPECT_TRUE(target().blows.empty());
}

TEST_F(Defender, StruckItTurnsTowardTheAnnouncedMonsterOrAboutWithoutOne) {
  player({0, 0, -30});
  defender();
  load();
  frames();
  SceneObject& g = object("Guard");
  // No position was announced, so the turn is a half circle made at once: forward goes from +z to
  // -z within a frame.
  g.sendMessage("GotHit", 10.0f);
  frames();
  EXPECT_LT(g.forward().z, -0.99f) << "a shot from nowhere: it turns about at once";
  EXPECT_FALSE(flag(guard(), "rotateUpdate"));

  // The position has to arrive before the hit, because the hit decides between turning about at
  // once and turning gradually toward a known place. The monster sends its two messages in this
  // same order.
  g.sendMessage("GetEnemyPosition", Vec3(6, 0, 0));
  g.sendMessage("GotHit", 10.0f);
  EXPECT_TRUE(flag(guard(), "rotateUpdate"));
  ASSERT_TRUE(runUntil([&] { return !flag(guard(), "rotateUpdate"); }, 3));
  EXPECT_LT(game::ai::facingAngle(g, {6, 0, 0}), 20.0f);
  EXPECT_EQ(state(guard(), "enemyPos"), Json({0, 0, 0})) << "the announced position is used once";
  // Two hits of 10 from 100.
  EXPECT_FLOAT_EQ(guard().generalParameters.botHealth, 80);
}

TEST_F(Defender, ItWarnsOfMissingLayers) {
  player({0, 0, 30});
  defender({{"layers", {{"enemyUniqueLayer", 0}, {"viewObstructionLayer", 0}}}});
  load();
  frames();
  EXPECT_EQ(warnings("You forgot to setup the Enemy layer for Defender AI: Guard"), 1);
  EXPECT_EQ(warnings("You did not assign the view's obstruction layer for Defender AI: Guard"), 1);
}

TEST_F(Defender, AMonsterHuntsItFromBehindAndItTurnsAndFightsBack) {
  player({0, 0, -30});
  defender({{"meleeAttack", {{"meleeAttackDamage", {10}}, {"meleeAttacksInterval", 0.3}}}});
  // The monster stands 4 m behind a defender that looks the other way, so its blow is what brings
  // the defender round. At 5 damage a blow, the defender lasts long enough to strike back.
  monster("Monster", {0, 0, -4},
          {{"layers", {{"CompanionUniqueLayer", kAllyMask}}}, {"meleeAttack", {{"meleeAttackDamage", {5}}}}});
  load();
  frames(3);
  EXPECT_TRUE(enemy().huntingAlly());
  EXPECT_EQ(enemy().companion().get(), &object("Guard"));
  ASSERT_TRUE(runUntil([&] { return guard().generalParameters.botHealth < 100; }, 5)) << "\"GotHit\" from the monster";
  // Either flag will do, as the turn may already have ended in a fight by the time this is read.
  EXPECT_TRUE(flag(guard(), "rotateUpdate") || flag(guard(), "isAttacking")) << "after \"GetEnemyPosition\"";
  ASSERT_TRUE(runUntil([&] { return flag(guard(), "isAttacking"); }, 3)) << "turned, it sees the monster";
  ASSERT_TRUE(runUntil([&] { return health("Monster") < 100; }, 5));
}

}  // namespace
}  // namespace ai_test
