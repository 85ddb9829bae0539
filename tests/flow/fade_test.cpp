// The fade overlay: its program-wide opacity, direction and speed, and what it draws.

#include <gtest/gtest.h>

#include "flow/QualityManager.h"
#include "flow_world.h"
#include "platform/scene/snapshot.h"
#include "puzzles/AR.h"
#include "puzzles/ArtefactCounter.h"

using namespace flow_test;
using game::FadeInOut;

namespace {

class Fade : public FlowWorld {
protected:
  static Json overlay(const std::string& name = "Overlay") {
    return Json{{"name", name}, {"components", {{{"type", "FadeInOut"}, {"fadeOutTexture", "black"}}}}};
  }
  const platform::GuiDrawCommand* overlayDraw() {
    for (const auto& cmd : engine->module<platform::Gui>()->drawList())
      if (cmd.ownerType == "FadeInOut") return &cmd;
    return nullptr;
  }
};

TEST_F(Fade, TheFirstSceneComesOutOfBlackInTwoSeconds) {
  stage(Json::array({overlay()}));
  frames(1);  // start: covered, fading in; the first pass already moves it by one frame
  EXPECT_NEAR(FadeInOut::alpha, 1.0f - 0.5f * kStep, 1e-5f);
  EXPECT_EQ(FadeInOut::fadeDir, -1);
  frames(59);
  EXPECT_NEAR(FadeInOut::alpha, 0.5f, 1e-4f);
  frames(59);
  EXPECT_GT(FadeInOut::alpha, 0.0f);
  frames(1);
  EXPECT_NEAR(FadeInOut::alpha, 0.0f, 1e-4f);
  frames(60);
  EXPECT_EQ(FadeInOut::alpha, 0.0f);  // clamped, never below clear
}

TEST_F(Fade, DrawsItsPictureOverTheWholeScreenAtItsOpacityAndDepth) {
  engine->module<platform::Device>()->setScreenSize(800, 480);
  stage(Json::array({Json{{"name", "Overlay"},
                          {"components", {{{"type", "FadeInOut"}, {"fadeOutTexture", "black"}, {"drawDepth", -7}}}}}}));
  frames(30);
  const platform::GuiDrawCommand* cmd = overlayDraw();
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->kind, platform::GuiDrawCommand::Kind::Texture);
  EXPECT_EQ(cmd->rect.x, 0);
  EXPECT_EQ(cmd->rect.y, 0);
  EXPECT_EQ(cmd->rect.width, 800);
  EXPECT_EQ(cmd->rect.height, 480);
  EXPECT_NEAR(cmd->color.a, FadeInOut::alpha, 1e-6f);
  EXPECT_EQ(cmd->depth, -7);
  ASSERT_NE(cmd->texture, nullptr);
  EXPECT_EQ(cmd->texture->name(), "black");
}

TEST_F(Fade, TheDefaultDepthPutsItOverTheOtherGui) {
  stage(Json::array({overlay(), Json{{"name", "Picker"}, {"components", {{{"type", "ScenePicker"}}}}}}));
  frames(2);
  const auto& list = engine->module<platform::Gui>()->drawList();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().ownerType, "FadeInOut");  // drawn last: on top
  EXPECT_EQ(list.back().depth, -1000);
}

TEST_F(Fade, AFadeOutStopsAtFullCover) {
  stage(Json::array({overlay()}));
  frames(1);
  FadeInOut::fadeDir = 1;  // already covered: stays covered
  frames(30);
  EXPECT_EQ(FadeInOut::alpha, 1.0f);
}

TEST_F(Fade, EverySceneStartsCoveredAndKeepsTheLastSpeed) {
  stage(Json::array({overlay()}));
  seconds(2.5);
  ASSERT_EQ(FadeInOut::alpha, 0.0f);
  // A win sequence: towards black at 0.2 for 3 s reaches only part of full cover.
  FadeInOut::fadeToBlack(0.2f);
  seconds(3.0);
  EXPECT_NEAR(FadeInOut::alpha, 0.6f, 0.01f);
  stage(Json::array({overlay()}));
  frames(1);
  EXPECT_NEAR(FadeInOut::alpha, 1.0f - 0.2f * kStep, 1e-5f);
  EXPECT_EQ(FadeInOut::fadeDir, -1);
  EXPECT_FLOAT_EQ(FadeInOut::fadeSpeed, 0.2f);
  // So the next scene comes out of black in 5 s rather than 2.
  seconds(4.5);
  EXPECT_GT(FadeInOut::alpha, 0.0f);
  seconds(0.6);
  EXPECT_EQ(FadeInOut::alpha, 0.0f);
}

TEST_F(Fade, TheValuesOutliveScenesWithoutAnOverlay) {
  FadeInOut::fadeToBlack(0.5f);
  FadeInOut::alpha = 0.3f;
  stageOne("Load2");  // no overlay: nothing moves the opacity
  seconds(1);
  EXPECT_FLOAT_EQ(FadeInOut::alpha, 0.3f);
  EXPECT_EQ(FadeInOut::fadeDir, 1);
}

TEST_F(Fade, TwoOverlaysAdvanceTheSharedOpacityTwiceAsFast) {
  stage(Json::array({overlay("A"), overlay("B")}));
  frames(60);
  EXPECT_NEAR(FadeInOut::alpha, 0.0f, 1e-4f);
}

TEST_F(Fade, FadeInAndFadeOutSetTheDirection) {
  stage(Json::array({overlay()}));
  frames(1);
  platform::SceneObject* o = engine->find("Overlay");
  o->sendMessage("fadeOut", {}, true);
  EXPECT_EQ(FadeInOut::fadeDir, 1);
  o->sendMessage("fadeIn", {}, true);
  EXPECT_EQ(FadeInOut::fadeDir, -1);
}

TEST_F(Fade, SnapshotsShowTheProgramWideValuesAsTheyAreNow) {
  stage(Json::array({overlay()}));
  frames(30);
  FadeInOut::fadeToBlack(0.25f);
  frames(1);
  Json shared = platform::snapshotScene(*engine)["shared"];
  EXPECT_EQ(shared["FadeInOut"],
            (Json{{"fadeDir", 1}, {"fadeSpeed", 0.25f}, {"alpha", FadeInOut::alpha}}));
  EXPECT_GT(FadeInOut::alpha, 0.0f);
  EXPECT_LT(FadeInOut::alpha, 1.0f);

  // The other program-wide values are there too, though nothing of theirs is in the scene.
  EXPECT_EQ(shared["QualityManager"], (Json{{"quality", game::qualityName(game::QualityManager::quality)}}));
  EXPECT_EQ(shared["ArtefactCounter"], (Json{{"mainCount", game::ArtefactCounter::mainCount}}));
  EXPECT_EQ(shared["AR"], (Json{{"mainCount", game::AR::mainCount}}));
}

}  // namespace
