// The player's HUD: the health shows for a while after it changes, a drop flashes the screen
// red and fades, the aiming dot shows while the cursor is captured, and the use prompt shows
// while the view aims at something within reach, in the chosen language and for the device.

#include <gtest/gtest.h>

#include <algorithm>

#include "flow/progress_keys.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "player/FPSInteraction.h"
#include "player/PlayerHealth.h"
#include "player/PlayerHud.h"
#include "player_world.h"

namespace {

using namespace player_test;
using game::PlayerHealth;
using game::PlayerHud;

// The fixture puts the health, the interaction and the HUD on one rig, with the main camera as its
// child at eye height. Members are initialised in the order they are declared, so the rig must
// stay first, since the others are built on it.
struct HudTest : PlayerWorld {
  SceneObject* rig = object("Rig", Vec3(0, 1, 0));
  PlayerHealth* health = rig->addComponent<PlayerHealth>();
  game::FPSInteraction* push = rig->addComponent<game::FPSInteraction>();
  PlayerHud* hud = rig->addComponent<PlayerHud>();
  Camera* camera = [this] {
    Camera* c = object("Eye", Vec3(0, 1.6f, 0), rig)->addComponent<Camera>();
    c->isMain = true;
    return c;
  }();

  // Compares the whole text, so "Health 7" would not match "Health 75". It reads the draw list as
  // the last frame left it, so run a frame after a change before asking.
  bool drew(const std::string& text) const {
    const auto& list = gui->drawList();
    return std::any_of(list.begin(), list.end(), [&](const GuiDrawCommand& c) {
      return c.kind == GuiDrawCommand::Kind::Text && c.text == text;
    });
  }
  // The red flash's fill, or alpha 0 when none was drawn.
  float redFill() const {
    // The flash is told from other fills by its colour and by covering the full 800 pixels of
    // screen width. The dot is far too narrow to count as one.
    for (const GuiDrawCommand& c : gui->drawList())
      if (c.kind == GuiDrawCommand::Kind::Fill && c.color.r > 0.5f && c.color.g == 0 && c.rect.width >= 800) return c.color.a;
    return 0;
  }
};

TEST_F(HudTest, HealthShowsForAWhileAfterItChangesAndOnlyADropFlashes) {
  frames(2);
  EXPECT_FALSE(hud->showingHealth()) << "unchanged health stays hidden";
  EXPECT_FALSE(drew("Health 100"));
  EXPECT_EQ(redFill(), 0);

  health->SubtractHealth(25);
  frames(1);
  EXPECT_TRUE(hud->showingHealth());
  EXPECT_TRUE(drew("Health 75"));
  const float first = redFill();
  EXPECT_GT(first, 0);
  // Half the flash time is a point where the red must still be there, but weaker than in its first
  // frame.
  seconds(hud->flashSeconds * 0.5);
  EXPECT_GT(redFill(), 0);
  EXPECT_LT(redFill(), first) << "the flash fades";
  // Now one and a half flash times have passed since the first red frame, so the red is gone. The
  // number must outlast that.
  seconds(hud->flashSeconds);
  EXPECT_EQ(redFill(), 0);
  EXPECT_TRUE(drew("Health 75")) << "the number stays longer than the flash";
  // Waiting a further full show time puts the total past healthShowSeconds whatever its value, so
  // the test holds when the HUD's timings are tuned.
  seconds(hud->healthShowSeconds);
  EXPECT_FALSE(hud->showingHealth());
  EXPECT_FALSE(drew("Health 75"));

  health->SubtractHealth(-10);  // healed
  frames(1);
  EXPECT_TRUE(drew("Health 85"));
  EXPECT_EQ(redFill(), 0) << "healing does not flash";
  EXPECT_FLOAT_EQ(health->health, 85) << "the HUD only reads the health";
}

TEST_F(HudTest, DeathShowsZero) {
  frames(1);  // the HUD starts from the health the rig had
  // 100 - 130 leaves -30, which PlayerHealth only corrects to 0 during a frame. The second frame
  // lets the HUD draw the corrected value.
  health->SubtractHealth(130);
  frames(2);
  EXPECT_FLOAT_EQ(health->health, 0);
  EXPECT_TRUE(drew("Health 0"));
}

TEST_F(HudTest, TheDotShowsWhileTheCursorIsCaptured) {
  // Finds the dot by its width and by its centre, (400, 300), the middle of the 800 x 600 screen.
  auto dotDrawn = [&] {
    for (const GuiDrawCommand& c : gui->drawList())
      if (c.kind == GuiDrawCommand::Kind::Fill && c.rect.width == hud->dotSize &&
          c.rect.x + c.rect.width * 0.5f == 400 && c.rect.y + c.rect.height * 0.5f == 300)
        return true;
    return false;
  };
  frames(1);
  EXPECT_FALSE(dotDrawn());
  input.setCursorLocked(true);
  frames(1);
  EXPECT_TRUE(hud->showingDot());
  EXPECT_TRUE(dotDrawn());
  input.setCursorLocked(false);
  frames(1);
  EXPECT_FALSE(dotDrawn());
}

TEST_F(HudTest, ThePromptShowsForWhatIsAimedAtWithinReachInTheChosenLanguage) {
  struct Case {
    float distance;  // of the box in front of the eye; 0: none
    int language;    // the stored language key
    bool touch;
    const char* prompt;  // nullptr: none
  };
  // The box is 1 m deep, so at distance 2 its near face is 1.5 m from the eye and at 8 it is 7.5 m
  // away, out of reach. A stored language of 0 reads as English.
  const Case cases[] = {
      {0, game::keys::kEnglish, false, nullptr},
      {2, game::keys::kEnglish, false, "E: use"},
      {2, 0, false, "E: use"},
      {2, game::keys::kRussian, false, "E: использовать"},
      {2, game::keys::kEnglish, true, "Tap: use"},
      {2, game::keys::kRussian, true, "Коснитесь: использовать"},
      {8, game::keys::kEnglish, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.language) + (c.touch ? " touch" : " mouse"));
    SceneObject* box = c.distance > 0 ? wall("Crate", Vec3(0, 1.6f, c.distance), Vec3(1, 1, 1)) : nullptr;
    // The same HUD lives through all cases, so a changed language must take effect without
    // building it anew.
    engine.prefs().setInt(game::keys::kNewLengiu, c.language);
    src->next.mousePresent = !c.touch;
    src->next.fingers.clear();
    // The source keeps fingers from sample to sample, so this one stays down at the screen's
    // centre until it is cleared below. The mouse cases capture the cursor instead.
    if (c.touch) src->next.fingers.push_back(InputFrame::Finger{0, Vec2(400, 300), false});
    else input.setCursorLocked(true);
    frames(2);
    EXPECT_EQ(hud->showingPrompt(), c.prompt != nullptr);
    if (c.prompt) {
      EXPECT_EQ(hud->promptText(), c.prompt);
      EXPECT_TRUE(drew(c.prompt));
    }
    // Removed at once, so that the next case cannot aim at this crate. The prompt must then
    // vanish, which also proves that no case passes on a prompt left over from the one before.
    if (box) engine.destroyNow(box);
    src->next.fingers.clear();
    input.setCursorLocked(false);
    frames(2);
    EXPECT_FALSE(hud->showingPrompt());
  }
}

TEST_F(HudTest, HealthReadsInRussianWhenChosen) {
  engine.prefs().setInt(game::keys::kNewLengiu, game::keys::kRussian);
  // Lets the HUD take 100 as its starting health, so that the hit counts as a change: 100 - 40 =
  // 60.
  frames(1);
  health->SubtractHealth(40);
  frames(1);
  EXPECT_TRUE(drew("Здоровье 60"));
}

}  // namespace
