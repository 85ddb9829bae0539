// The one word each AI kind says about what it is doing: read off its flags alone (a table
// of flag combinations per kind), shown in snapshots as its state "mode", and written over
// its head when a scene switches the label on.

#include "ai/AdvancedAiCompanion.h"
#include "ai/AdvancedAiDefender.h"
#include "ai/AdvancedAiNpcPassive.h"
#include "ai/ai_mode.h"
#include "ai_world.h"
#include "platform/scene/snapshot.h"

namespace ai_test {
namespace {

using game::ai::Mode;
using game::ai::modeName;

// Each row sets just the flags it names and leaves the others at their defaults. Most rows set two
// or more, and that pairing is the point: it pins which flag wins. With hit and turning both on
// the word is Hit, and with exited and sighted both on it is Idle, not Chase. A new mode or a
// changed order in hostileMode needs a row of this kind.
TEST(Modes, TheHostileKindsReadTheirModeOffTheirFlags) {
  using F = game::ai::HostileFlags;
  struct Row {
    const char* what;
    F flags;
    Mode expected;
  };
  const Row rows[] = {
      {"a fresh monster, target away", {.exited = true, .idle = true}, Mode::Idle},
      {"dead beats everything", {.dead = true, .hit = true, .attacking = true}, Mode::Dead},
      {"a flinch while turning", {.hit = true, .turning = true}, Mode::Hit},
      {"turning after the flinch", {.turning = true, .sighted = true}, Mode::Turn},
      {"running off wounded", {.retreating = true, .toRetreatPoint = true}, Mode::Retreat},
      {"standing wounded", {.retreating = true, .idle = true}, Mode::Wounded},
      {"a blow under way", {.attacking = true, .sighted = true}, Mode::Attack},
      {"a blow at the hunted ally", {.attacking = true, .huntingAlly = true}, Mode::Attack},
      {"running at an ally", {.huntingAlly = true, .sighted = true}, Mode::Hunt},
      {"target outside the sphere after a chase", {.exited = true, .sighted = true}, Mode::Idle},
      {"a neutral creature wandering, flag untouched", {.exited = true, .neutral = true, .wandering = true},
       Mode::Wander},
      {"heading for a sound or a warning", {.searching = true}, Mode::Search},
      {"sight lost, walking to where it was", {.sighted = true, .lookupDone = true}, Mode::Search},
      {"in sight", {.sighted = true}, Mode::Chase},
      {"sight lost, a Stupid one standing", {.sighted = true, .idle = true}, Mode::Idle},
      {"sight lost, a Stupid one wandering", {.sighted = true, .wandering = true}, Mode::Wander},
      {"walking the route", {.idle = true, .patrolling = true}, Mode::Patrol},
      {"walking on after a pause", {.idle = true, .wandering = true}, Mode::Wander},
      {"standing in place", {.idle = true}, Mode::Idle},
  };
  // Both sides go through modeName, so a failure prints two readable words. The std::string on one
  // side makes this a comparison of text, not of addresses.
  for (const Row& r : rows) EXPECT_EQ(modeName(game::ai::hostileMode(r.flags)), std::string(modeName(r.expected))) << r.what;
}

// The rows climb from the weakest state to the strongest, and from the third on each sets a second
// flag that has to lose: fleeing beats wandering, turning and hit each beat fleeing, and dead
// beats hit.
TEST(Modes, ThePassiveCreatureReadsItsModeOffItsFlags) {
  using F = game::ai::PassiveFlags;
  const std::pair<F, Mode> rows[] = {
      {{}, Mode::Idle},
      {{.wandering = true}, Mode::Wander},
      {{.fleeing = true, .wandering = true}, Mode::Flee},
      {{.turning = true, .fleeing = true}, Mode::Turn},
      {{.hit = true, .fleeing = true}, Mode::Hit},
      {{.dead = true, .hit = true}, Mode::Dead},
  };
  for (auto& [flags, expected] : rows) EXPECT_EQ(game::ai::passiveMode(flags), expected) << modeName(expected);
}

TEST(Modes, TheAlliesReadTheirModeOffTheirFlags) {
  using D = game::ai::DefenderFlags;
  // Fighting alone is not yet a blow: it reads as Chase, even with following still set, and
  // becomes Attack once striking is set too.
  const std::pair<D, Mode> defender[] = {
      {{}, Mode::Idle},
      {{.following = true}, Mode::Follow},
      {{.fighting = true, .following = true}, Mode::Chase},
      {{.fighting = true, .striking = true}, Mode::Attack},
      {{.turning = true, .following = true}, Mode::Turn},
      {{.hit = true, .fighting = true}, Mode::Hit},
      {{.dead = true, .turning = true}, Mode::Dead},
  };
  for (auto& [flags, expected] : defender) EXPECT_EQ(game::ai::defenderMode(flags), expected) << modeName(expected);
  using C = game::ai::CompanionFlags;
  // The empty flags give Idle because staying is on by default, so Follow appears only when it is
  // cleared. The Hit row clears it as well, to show that a flinch beats following.
  const std::pair<C, Mode> companion[] = {
      {{}, Mode::Idle},
      {{.staying = false}, Mode::Follow},
      {{.hit = true, .staying = false}, Mode::Hit},
      {{.dead = true, .hit = true}, Mode::Dead},
  };
  for (auto& [flags, expected] : companion) EXPECT_EQ(game::ai::companionMode(flags), expected) << modeName(expected);
}

struct ModeInScenes : AiWorld {
  // Adds to the scene description, so it has to run before load(). The camera stands at z = -8,
  // which puts the origin 8 m in front of it.
  void camera() {
    objects.push_back({{"name", "Camera"},
                       {"position", {0, 1.7, -8}},
                       {"components", Json::array({{{"type", "Camera"}, {"main", true}}})}});
  }
  // Collects every text command in the draw list, whoever drew it, so a test comparing the whole
  // list needs a scene in which nothing else writes text.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const GuiDrawCommand& c : engine.module<Gui>()->drawList())
      if (c.kind == GuiDrawCommand::Kind::Text) out.push_back(c.text);
    return out;
  }
};

TEST_F(ModeInScenes, EveryKindShowsWhatItDoesAsState) {
  player({0, 0, 4});
  monster("Monster", {0, 0, 0});
  // The deer stands 8 m to the side, so the player that sets the monster off leaves it idle.
  creature("AdvancedAiNpcPassive", "Deer", {8, 0, 0});
  creature("AdvancedAiCompanion", "Friend", {-8, 0, 0}, {}, 0, kAllyLayer);
  load();
  frames(3);
  EXPECT_EQ(modeOf(enemy()), "chase") << "the player stands in its view sphere";
  EXPECT_EQ(modeOf(ai<game::AdvancedAiNpcPassive>("Deer")), "idle");
  EXPECT_EQ(modeOf(ai<game::AdvancedAiCompanion>("Friend")), "idle");
  // The snapshot of the monster carries the same word.
  EXPECT_EQ(snapshotComponent(enemy())["state"]["mode"], "chase");
}

TEST_F(ModeInScenes, TheLabelIsWrittenOverTheCreatureOnlyWhenSwitchedOn) {
  camera();
  // 30 m away, the player leaves both monsters idle. Each would therefore write the same word, and
  // exactly one "idle" in the list proves that Quiet, without the switch, writes none.
  player({0, 0, 30});
  monster("Monster", {0, 0, 0}, {{"showModeLabel", true}});
  monster("Quiet", {3, 0, 0});
  load();
  frames(2);
  EXPECT_EQ(labels(), (std::vector<std::string>{"idle"}));
  // Changed on the live component without a reload: the label has to follow the field by the next
  // frame.
  ai<AdvancedAiEnemy>("Monster").showModeLabel = false;
  frames();
  EXPECT_TRUE(labels().empty());
  // Behind the camera nothing is written.
  ai<AdvancedAiEnemy>("Monster").showModeLabel = true;
  // The label is on again here, so an empty list can come only from the position: z = -12 is 4 m
  // behind the camera at z = -8.
  object("Monster").setPosition({0, 0, -12});
  frames();
  EXPECT_TRUE(labels().empty());
}

}  // namespace
}  // namespace ai_test
