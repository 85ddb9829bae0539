// The companion: staying and following by key within its command range, walking on after a
// flinch, death at exactly 0 or in the frame after a hit below it; and a real monster
// hunting it down and going back to the player.

#include "ai/AdvancedAiCompanion.h"
#include "ai_world.h"

namespace ai_test {
namespace {

using game::AdvancedAiCompanion;

// Plays short scenes with a companion and reads back its mode, clip and movement after key
// presses, player moves and hits. The fixture places the creature as "Friend" on the ally layer,
// and the tests later look it up by that name. A test describes its objects first, then calls
// load(), and may ask for friendly() or agent() only after that. Loops over cases empty the object
// list and lay the floor again before loading anew.
struct Companion : AiWorld {
  Json& companion(Json fields = Json::object(), Vec3 at = {0, 0, 0}) {
    return creature("AdvancedAiCompanion", "Friend", at, fields, 0, kAllyLayer);
  }
  AdvancedAiCompanion& friendly() { return ai<AdvancedAiCompanion>("Friend"); }
  // The flag reads against its name: it is true while the companion stays and turns false when F
  // makes it follow. In the defender's tests the same field name is true while following.
  bool staying() { return flag(friendly(), "followSwitch"); }
};

TEST_F(Companion, ItStaysFollowsOnFWithinTenMetresAndStaysWhereItStandsOnG) {
  player({0, 0, 12});
  companion({{"animations", {{"idleAnim", "Idle"}, {"followAnim", "Walk"}}}});
  load();
  frames(3);
  EXPECT_TRUE(staying());
  EXPECT_TRUE(playing("Idle", "Friend"));
  press("f");
  EXPECT_TRUE(staying()) << "12 m is beyond its 10 m command range";

  movePlayer({0, 0, 8});
  press("f");
  EXPECT_FALSE(staying());
  EXPECT_EQ(modeOf(friendly()), "follow");
  frames(10);
  EXPECT_TRUE(playing("Walk", "Friend"));
  EXPECT_FLOAT_EQ(agent("Friend").speed, 2.5f);
  // It has at most 6 m to walk before the 2 m limit, about 2.4 s at 2.5 m/s, so 6 s leaves ample
  // room.
  ASSERT_TRUE(runUntil([&] { return agent("Friend").isStopped(); }, 6));
  EXPECT_LE(flatDistance(object("Friend").position(), {0, 0, 8}), 2.0f + 0.05f);
  EXPECT_TRUE(playing("Idle", "Friend")) << "it idles once within 2 m";

  press("f");
  EXPECT_FALSE(staying()) << "F while it follows changes nothing";
  // It stopped near z = 6, so the player is now about 8 m away: too far to stand idle, yet still
  // within the 10 m in which G is heard below.
  movePlayer({0, 0, 14});
  frames(20);
  EXPECT_FALSE(agent("Friend").isStopped()) << "the player walked off: it walks again";

  press("g");
  EXPECT_TRUE(staying());
  const Vec3 stayedAt = object("Friend").position();
  movePlayer({0, 0, -5});
  frames(60);
  EXPECT_LT(flatDistance(object("Friend").position(), stayedAt), 0.01f);
  EXPECT_EQ(modeOf(friendly()), "idle");
}

TEST_F(Companion, AFlinchStopsItAWhileThenItWalksOnOrIdlesAsBefore) {
  for (bool following : {true, false}) {
    objects = Json::array();
    floor();
    // At 9 m the player is near enough for F to be heard and far enough that the companion is
    // still walking when the hit comes.
    player({0, 0, 9});
    companion({{"animations", {{"idleAnim", "Idle"}, {"followAnim", "Walk"}, {"gotHitAnim", "Flinch"}}}});
    load();
    frames();
    if (following) press("f");
    frames(10);
    friendly().GotHit(10);
    frames(5);
    EXPECT_TRUE(agent("Friend").isStopped()) << following;
    EXPECT_TRUE(playing("Flinch", "Friend"));
    ASSERT_TRUE(runUntil([&] { return !flag(friendly(), "isHit"); }, 1));
    frames(5);
    if (following) {
      EXPECT_FALSE(agent("Friend").isStopped()) << "it walks on";
      EXPECT_TRUE(playing("Walk", "Friend"));
    } else {
      EXPECT_TRUE(playing("Idle", "Friend")) << "back to idle";
    }
  }
}

TEST_F(Companion, ItDiesAtExactlyZeroOrInTheFrameAfterAHitBelowIt) {
  struct Case {
    std::vector<float> hits;
    bool deadAtOnce;
  };
  // From 100 health, 50 and 50 reach exactly 0 and kill inside the second hit; 60 and 60 reach
  // -20, so death waits for the next frame, which also brings the health back to 0.
  const Case cases[] = {{{50, 50}, true}, {{60, 60}, false}};
  for (const Case& c : cases) {
    objects = Json::array();
    floor();
    player({0, 0, 30});
    // The component has to outlive the death by a frame here, because the flag and the health are
    // read from it afterwards.
    companion({{"generalParameters", {{"disappearOnDeath", true}}}});
    load();
    frames();
    for (float h : c.hits) friendly().GotHit(h);
    EXPECT_EQ(flag(friendly(), "isDead"), c.deadAtOnce);
    frames();
    EXPECT_TRUE(flag(friendly(), "isDead"));
    EXPECT_FLOAT_EQ(friendly().generalParameters.botHealth, 0);
  }
}

TEST_F(Companion, AMonsterHuntsItDownAndThenGoesBackToThePlayer) {
  player({0, 0, -12});
  companion({{"generalParameters", {{"botHealth", 20}}}}, {0, 0, 4});
  monster("Monster", {0, 0, 0},
          {{"layers", {{"CompanionUniqueLayer", kAllyMask}}}, {"meleeAttack", {{"meleeAttackDamage", {10}}}}});
  load();
  frames(3);
  EXPECT_TRUE(enemy().huntingAlly());
  EXPECT_EQ(modeOf(enemy()), "hunt");
  // The loss of the component marks the death; the object itself stays, so looking up "Friend" in
  // the condition keeps working.
  ASSERT_TRUE(runUntil([&] { return object("Friend").getComponent<AdvancedAiCompanion>() == nullptr; }, 8))
      << "two blows of 10";
  frames();
  EXPECT_FALSE(enemy().huntingAlly());
  EXPECT_TRUE(flag(enemy(), "mainTarget"));
  EXPECT_TRUE(target().blows.empty()) << "the player was never struck meanwhile";
}

}  // namespace
}  // namespace ai_test
