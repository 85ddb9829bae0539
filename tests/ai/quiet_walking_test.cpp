// Quiet walking: Left Shift slows the player's body and silences its footsteps, and a
// monster that can hear tells the difference.

#include "ai/StepsHandlerExample.h"
#include "ai_world.h"
#include "platform/packages/character_motor.h"

namespace ai_test {
namespace {

// Puts a player with a motor, an audio source and the steps handler into a scene, moves it by hand
// and reads back the motor's speeds, the footstep source and a monster's reaction. The walker is
// appended to the object list, so it has to be there before load(). Steps set the position
// directly, so the distance covered does not depend on the motor's speeds.
struct QuietWalking : AiWorld {
  void walker(Vec3 at) {
    objects.push_back({{"name", "Player"},
                       {"tag", "Player"},
                       {"layer", kPlayerLayer},
                       {"position", {at.x, at.y + 1, at.z}},
                       {"components", Json::array({{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 2}},
                                                   {{"type", "CharacterMotor"}, {"maxForwardSpeed", 6},
                                                    {"maxBackwardSpeed", 4}, {"maxSidewaysSpeed", 5}},
                                                   {{"type", "AudioSource"}, {"clip", "Steps"}, {"playOnAwake", false}},
                                                   {{"type", "StepsHandlerExample"}}})}});
  }
  CharacterMotor& motor() { return *object("Player").getComponent<CharacterMotor>(); }
  AudioSource& steps() { return *object("Player").getComponent<AudioSource>(); }
  void step(Vec3 by) { object("Player").setPosition(object("Player").position() + by); }
  // Replaces the whole list of held keys, so any other key held before is released too.
  void holdShift(bool on) { keys->held = on ? std::vector<std::string>{"left shift"} : std::vector<std::string>{}; }
};

TEST_F(QuietWalking, LeftShiftTakesThreeOffEachSpeedAndSilencesTheSteps) {
  walker({0, 0, 0});
  load();
  frames(2);
  holdShift(true);
  frames();
  EXPECT_FLOAT_EQ(motor().maxForwardSpeed, 3);
  EXPECT_FLOAT_EQ(motor().maxBackwardSpeed, 1);
  EXPECT_FLOAT_EQ(motor().maxSidewaysSpeed, 2);
  for (int i = 0; i < 10; ++i) {
    step({0, 0, 0.05f});
    frames();
  }
  EXPECT_FALSE(steps().isPlaying());

  // No step is taken in this frame: the ten quiet steps of 0.05, 0.5 m in all, are what sets the
  // sound off.
  holdShift(false);
  frames();
  EXPECT_FLOAT_EQ(motor().maxForwardSpeed, 6);
  EXPECT_FLOAT_EQ(motor().maxSidewaysSpeed, 5);
  EXPECT_TRUE(steps().isPlaying()) << "the way walked quietly counts from the last noisy frame";
  steps().stop();
  frames();
  EXPECT_FALSE(steps().isPlaying()) << "standing still makes no noise";
  step({0, 0, 0.05f});
  frames();
  EXPECT_TRUE(steps().isPlaying());
}

TEST_F(QuietWalking, AHearingMonsterNoticesOnlyTheNoisyWalker) {
  for (bool quiet : {true, false}) {
    objects = Json::array();
    floor();
    walker({0, 0, -8});
    monster("Monster", {0, 0, 0}, {{"generalParameters", {{"canHear", true}}}, {"intelligenceMode", "Smart"}});
    load();
    frames(2);
    // Both rounds walk the same 20 steps of 0.05, 1 m sideways at about 8 m from the monster, so
    // the key is the one difference between them.
    holdShift(quiet);
    for (int i = 0; i < 20; ++i) {
      step({0.05f, 0, 0});
      frames();
    }
    EXPECT_EQ(enemy().searching(), !quiet) << (quiet ? "quiet" : "noisy");
    holdShift(false);
  }
}

TEST_F(QuietWalking, TheHintSitsInTheLowerPartOfTheScreen) {
  walker({0, 0, 0});
  load();
  frames(2);
  const GuiDrawCommand* hint = nullptr;
  for (auto& c : engine.module<Gui>()->drawList())
    if (c.kind == GuiDrawCommand::Kind::Text && c.text == game::StepsHandlerExample::kHint) hint = &c;
  ASSERT_NE(hint, nullptr);
  const Vec2 screen = engine.module<Gui>()->screenSize();
  // The divisions are on whole numbers: a screen of 1280 by 720 gives x 106 and y 720 - 180 = 540,
  // each with 8 pixels of slack.
  EXPECT_NEAR(hint->rect.x, float(int(screen.x) / 12), 8);
  EXPECT_NEAR(hint->rect.y, float(int(screen.y) - int(screen.y) / 4), 8);
}

}  // namespace
}  // namespace ai_test
