// Captions: a sound that carries one shows it at the bottom of the screen while it is heard
// and a moment after, in the chosen language, only while the setting is on; a far-away or
// muted sound shows nothing, a sound the player turned down still does; and the caption box
// fits every screen shape.

#include <gtest/gtest.h>

#include <algorithm>

#include "flow/progress_keys.h"
#include "platform/prefs/prefs.h"
#include "player/CaptionDisplay.h"
#include "player/settings_keys.h"
#include "player_world.h"

namespace {

using namespace player_test;
using game::CaptionDisplay;

struct CaptionTest : PlayerWorld {
  SceneObject* rig = [this] {
    SceneObject* r = object("Rig");
    r->addComponent<AudioListener>();
    return r;
  }();
  CaptionDisplay* captions = rig->addComponent<CaptionDisplay>();
  std::shared_ptr<AudioClip> scream = AudioClip::tone("scream", 1.0f, 600);

  AudioSource* voice(const char* name, Vec3 at, const char* en, const char* ru) {
    auto* s = object(name, at)->addComponent<AudioSource>();
    s->setPlayOnAwake(false);
    s->setClip(scream);
    s->setCaption(en, ru);
    s->setRolloffMode(AudioRolloff::Linear);
    s->setMaxDistance(20);
    return s;
  }
  bool drew(const std::string& text) const {
    const auto& list = gui->drawList();
    return std::any_of(list.begin(), list.end(), [&](const GuiDrawCommand& c) {
      return c.kind == GuiDrawCommand::Kind::Text && c.text.find(text) != std::string::npos;
    });
  }
  using Texts = std::vector<std::string>;
};

TEST_F(CaptionTest, ShowsWhileTheSoundIsHeardAndAMomentAfter) {
  AudioSource* s = voice("Ghoul", Vec3(0, 0, 5), "[A scream]", "[Крик]");
  frames(2);
  EXPECT_EQ(captions->shownTexts(), Texts{});
  s->play();
  frames(2);
  EXPECT_EQ(captions->shownTexts(), Texts{"[A scream]"});
  EXPECT_TRUE(drew("[A scream]"));
  seconds(1.0 + captions->holdSeconds * 0.5);  // the clip is over, the caption is held
  EXPECT_FALSE(s->isSounding());
  EXPECT_EQ(captions->shownTexts(), Texts{"[A scream]"});
  seconds(captions->holdSeconds);
  EXPECT_EQ(captions->shownTexts(), Texts{});
  EXPECT_FALSE(drew("[A scream]"));
  // A one-shot on the source is its sound as much as the clip.
  s->playOneShot(scream);
  frames(1);
  EXPECT_EQ(captions->shownTexts(), Texts{"[A scream]"});
}

TEST_F(CaptionTest, TheSettingHidesThemAtOnceAndTheChosenLanguageShows) {
  AudioSource* s = voice("Ghoul", Vec3(0, 0, 5), "[A scream]", "[Крик]");
  s->setLoop(true);
  s->play();
  frames(1);
  EXPECT_EQ(captions->shownTexts(), Texts{"[A scream]"}) << "on by default";
  engine.prefs().setInt(game::settings::kCaptions.key, 0);
  frames(1);
  EXPECT_EQ(captions->shownTexts(), Texts{});
  EXPECT_FALSE(drew("[A scream]"));
  engine.prefs().setInt(game::settings::kCaptions.key, 1);
  engine.prefs().setInt(game::keys::kNewLengiu, game::keys::kRussian);
  frames(1);
  EXPECT_EQ(captions->shownTexts(), Texts{"[Крик]"});
  EXPECT_TRUE(drew("[Крик]"));
  // Written in one language only, a caption shows in that one rather than not at all.
  s->setCaption("[A scream]", "");
  frames(1);
  EXPECT_EQ(captions->shownTexts(), Texts{"[A scream]"});
}

TEST_F(CaptionTest, OnlyHeardSoundsWithACaptionShowNewestLast) {
  AudioSource* far = voice("Far", Vec3(0, 0, 50), "[Distant growl]", "[Далёкий рык]");
  AudioSource* muted = voice("Muted", Vec3(0, 0, 2), "[Muted]", "[Тихо]");
  muted->setMute(true);
  AudioSource* plain = voice("Plain", Vec3(0, 0, 2), "", "");
  AudioSource* door = voice("Door", Vec3(0, 0, 3), "[A door slams]", "[Хлопает дверь]");
  AudioSource* ghoul = voice("Ghoul", Vec3(0, 0, 4), "[Ghoul snarls]", "[Рычание упыря]");
  for (AudioSource* s : {far, muted, plain, door}) s->play();
  frames(2);
  ghoul->play();
  frames(2);
  EXPECT_EQ(captions->shownTexts(), (Texts{"[A door slams]", "[Ghoul snarls]"}));
  // The player's own volumes do not hide them: turned down, the captions matter more.
  Audio::setListenerVolume(0);
  Audio::setGroupVolume(AudioGroup::Effects, 0);
  frames(1);
  EXPECT_EQ(captions->shownTexts(), (Texts{"[A door slams]", "[Ghoul snarls]"}));
  Audio::setListenerVolume(1);
  Audio::setGroupVolume(AudioGroup::Effects, 1);
  captions->maxLines = 1;
  EXPECT_EQ(captions->shownTexts(), Texts{"[Ghoul snarls]"});
}

TEST(CaptionLayout, TheTextFitsItsBoxOnEveryScreenShape) {
  const std::vector<std::string> texts = {
      "[Ghoul snarls]",
      "[Где-то за стеной медленно открывается тяжёлая железная дверь, и кто-то тяжело дышит]",
      "[Somewhere behind the wall a heavy iron door opens slowly and something breathes]"};
  struct Screen {
    const char* shape;
    Vec2 size;
  };
  for (const Screen s : {Screen{"4:3", {1024, 768}}, Screen{"16:9", {1920, 1080}}, Screen{"21:9", {2560, 1080}},
                         Screen{"portrait", {720, 1280}}, Screen{"small portrait", {360, 640}},
                         Screen{"small 4:3", {320, 240}}}) {
    const CaptionDisplay::Layout l = CaptionDisplay::layoutFor(texts, s.size);
    EXPECT_GE(l.box.x, 0) << s.shape;
    EXPECT_GE(l.box.y, 0) << s.shape;
    EXPECT_LE(l.box.x + l.box.width, s.size.x) << s.shape;
    EXPECT_LE(l.box.y + l.box.height, s.size.y) << s.shape;
    EXPECT_LE(l.textSize.x, l.box.width) << s.shape;
    EXPECT_LE(l.textSize.y, l.box.height) << s.shape;
    EXPECT_GE(l.fontSize, 6) << s.shape;
    EXPECT_GT(l.box.y, s.size.y * 0.5f) << s.shape << ": at the bottom";
  }
  // A short caption on a large screen keeps a readable size.
  EXPECT_GE(CaptionDisplay::layoutFor({"[A scream]"}, {1920, 1080}).fontSize, 30);
}

}  // namespace
