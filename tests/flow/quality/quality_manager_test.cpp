#include <gtest/gtest.h>

#include "atmosphere/ColoredNoise.h"
#include "atmosphere/HeightDepthOfField.h"
#include "atmosphere/ReflectionFx.h"
#include "atmosphere/MobileBloom.h"
#include "atmosphere/RenderFogPlane.h"
#include "flow/QualityManager.h"
#include "flow/ShaderDatabase.h"
#include "platform/render/render.h"
#include "platform/scene/scene_store.h"
#include "puzzles/TextAdventureManager.h"
#include "platform/render/renderer.h"
#include "quality_fx_standins.h"

using namespace platform;
using namespace quality_test;
using game::Quality;
using game::QualityManager;
using game::ShaderDatabase;

namespace {

constexpr int kAdventureLayer = 11;
// Bit 11 alone, 0x800. Lowest is expected to leave exactly this mask on the camera and the other
// steps its complement, 0xFFFFF7FF.
constexpr uint32_t kAdventureBit = 1u << kAdventureLayer;

// Builds a main camera that carries the manager on the same object. No frame is run here, so a
// test can still set fields before the manager starts.
struct QualityTest : ::testing::Test {
  Engine engine;
  SceneObject* cam = nullptr;
  Camera* camera = nullptr;
  QualityManager* manager = nullptr;
  void SetUp() override {
    QualityManager::resetShared();
    installRenderer(engine);
    engine.layers().setName(kAdventureLayer, "Adventure");
    cam = engine.createObject("Main Camera");
    camera = cam->addComponent<Camera>();
    camera->isMain = true;
    manager = cam->addComponent<QualityManager>();
  }
  void TearDown() override { QualityManager::resetShared(); }
  Renderer& renderer() { return *engine.module<Renderer>(); }
};

// Rows fill this by position, so the member order matters: {false, false, true, false, true} means
// bloom and reflection on, the rest off. Reordering the members would silently change the whole
// table.
struct Fx {
  bool dof, fog, bloom, noise, reflection;
};

// One step, whether the renderer offers render textures, and the state expected after the step is
// applied.
struct Row {
  Quality step;
  bool renderTextures;
  Fx on;
  bool depthKept;  // the camera's depth mode is kept (plus depth) rather than cleared
  const char* name;
};

// Going up the steps, effects are only added: reflection at Low, bloom at Medium, noise at High,
// then depth of field and fog at Highest. Reflection also needs render textures, so it alone
// differs between the two rows of a step. The value 400 has no name, behaves like Highest and is
// logged as its number.
TEST_F(QualityTest, EachStepSwitchesTheEffectsDepthModeLayersAndDetailCap) {
  const Row rows[] = {
      {Quality::Lowest, true, {false, false, false, false, false}, false, "Lowest"},
      {Quality::Lowest, false, {false, false, false, false, false}, false, "Lowest"},
      {Quality::Poor, true, {false, false, false, false, false}, false, "Poor"},
      {Quality::Poor, false, {false, false, false, false, false}, false, "Poor"},
      {Quality::Low, true, {false, false, false, false, true}, false, "Low"},
      {Quality::Low, false, {false, false, false, false, false}, false, "Low"},
      {Quality::Medium, true, {false, false, true, false, true}, false, "Medium"},
      {Quality::Medium, false, {false, false, true, false, false}, false, "Medium"},
      {Quality::High, true, {false, false, true, true, true}, false, "High"},
      {Quality::High, false, {false, false, true, true, false}, false, "High"},
      {Quality::Highest, true, {true, true, true, true, true}, true, "Highest"},
      {Quality::Highest, false, {true, true, true, true, false}, true, "Highest"},
      {static_cast<Quality>(400), true, {true, true, true, true, true}, true, "400"},
  };
  auto* dof = cam->addComponent<TestDepthOfField>();
  auto* bloom = cam->addComponent<TestBloom>();
  auto* noise = cam->addComponent<TestNoise>();
  auto* refl = cam->addComponent<TestReflection>();
  SceneObject* fogPlane = engine.createObject("Fog", cam);
  auto* fog = fogPlane->addComponent<TestFog>();
  manager->depthOfField = dof;
  manager->bloom = bloom;
  manager->noise = noise;
  manager->reflection = refl;
  manager->heightFog = fog;
  SceneObject* adventure = engine.createObject("TextAdventure");
  adventure->addComponent<platform::ScreenText>();
  Component* textAdventure = adventure->addComponent<game::TextAdventureManager>();
  auto* db = cam->addComponent<ShaderDatabase>();
  db->cookShadersOnMobiles = false;
  auto a = std::make_shared<Shader>("A");
  auto b = std::make_shared<Shader>("B");
  // The empty entry sits between two real shaders, so B gets its cap only if the manager skips the
  // gap and carries on.
  db->shaders = {a, nullptr, b};
  manager->shaders = db;

  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.renderTextures ? " with" : " without") + " render textures");
    // Changed between calls on the same manager, so the capability has to be read each time a step
    // is applied and not remembered from the first.
    renderer().caps().renderTextures = row.renderTextures;
    // Every effect starts the other way round, so each flag is seen to move.
    dof->setEnabled(!row.on.dof);
    fog->setEnabled(!row.on.fog);
    bloom->setEnabled(!row.on.bloom);
    noise->setEnabled(!row.on.noise);
    refl->setEnabled(!row.on.reflection);
    textAdventure->setEnabled(row.step != Quality::Lowest);
    // A starting value that is neither none nor plain depth, so clearing the mode, keeping it and
    // adding to it all give different results.
    camera->depthTextureMode = kDepthTextureDepthNormals;
    // Zero matches neither expected mask, so a step that left the mask alone would fail.
    camera->cullingMask = 0;
    // Made anew for each row, so the count of one line below covers this call only.
    LogCapture logs(engine.log());

    manager->ApplyAndSetQuality(row.step);

    EXPECT_EQ(QualityManager::quality, row.step);
    EXPECT_EQ(dof->enabled(), row.on.dof);
    EXPECT_EQ(fog->enabled(), row.on.fog);
    EXPECT_EQ(bloom->enabled(), row.on.bloom);
    EXPECT_EQ(noise->enabled(), row.on.noise);
    EXPECT_EQ(refl->enabled(), row.on.reflection);
    // Highest adds the depth flag to what the camera already had. Overwriting the mode would lose
    // the normals flag set above.
    if (row.depthKept) EXPECT_EQ(camera->depthTextureMode, kDepthTextureDepthNormals | kDepthTextureDepth);
    else EXPECT_EQ(camera->depthTextureMode, kDepthTextureNone);
    if (row.step == Quality::Lowest) {
      EXPECT_EQ(camera->cullingMask, kAdventureBit);
      EXPECT_TRUE(textAdventure->enabled());
    } else {
      EXPECT_EQ(camera->cullingMask, ~kAdventureBit);
      EXPECT_FALSE(textAdventure->enabled());
    }
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].text, std::string("Cogmarch: setting shader LOD to ") + row.name);
    // The step's numeric value is itself the detail cap, both the global one and the one on each
    // shader in the database.
    const int lod = static_cast<int>(row.step);
    EXPECT_EQ(Shader::globalMaximumLOD(engine), lod);
    EXPECT_EQ(a->maximumLOD(), lod);
    EXPECT_EQ(b->maximumLOD(), lod);
  }
}

// At Highest the depth flag is added only for an effect that needs it. With neither field set the
// mode stays as it was. Once depth of field is assigned, a mode of none becomes plain depth.
TEST_F(QualityTest, HighestKeepsTheDepthModeWhenNeitherFogNorDepthOfFieldIsOn) {
  camera->depthTextureMode = kDepthTextureDepthNormals;
  manager->ApplyAndSetQuality(Quality::Highest);
  EXPECT_EQ(camera->depthTextureMode, kDepthTextureDepthNormals);
  auto* dof = cam->addComponent<TestDepthOfField>();
  manager->depthOfField = dof;
  camera->depthTextureMode = kDepthTextureNone;
  manager->ApplyAndSetQuality(Quality::Highest);
  EXPECT_EQ(camera->depthTextureMode, kDepthTextureDepth);
}

// This manager sits on an object without a camera and has no effects assigned. Each step must
// still run through and be recorded, so the last one, Highest, is what remains.
TEST_F(QualityTest, MissingEffectsCameraAndTextAdventureAreSkipped) {
  SceneObject* bare = engine.createObject("NoCamera");
  auto* m = bare->addComponent<QualityManager>();
  for (Quality q : {Quality::Lowest, Quality::Low, Quality::Highest}) m->ApplyAndSetQuality(q);
  EXPECT_EQ(QualityManager::quality, Quality::Highest);
  QualityManager::EnableFx(nullptr, true);
}

TEST_F(QualityTest, TheAutomaticPickRunsEveryLevelAtLow) {
  renderer().caps().renderTextures = false;
  auto* bloom = cam->addComponent<TestBloom>();
  auto* refl = cam->addComponent<TestReflection>();
  manager->bloom = bloom;
  manager->reflection = refl;
  LogCapture logs(engine.log());
  // The first frame starts the manager. The automatic pick is on by default, so no step is set
  // beforehand.
  engine.runFrame(1.0f / 60);
  EXPECT_EQ(manager->currentQuality, Quality::Low);
  EXPECT_EQ(QualityManager::quality, Quality::Low);
  EXPECT_FALSE(bloom->enabled());
  // Low would switch reflection on, but the renderer was told it has no render textures.
  EXPECT_FALSE(refl->enabled());
  EXPECT_EQ(Shader::globalMaximumLOD(engine), 200);
  // At least two, because other lines may follow. The order matters: the pick is logged before the
  // step is applied.
  ASSERT_GE(logs.lines().size(), 2u);
  EXPECT_EQ(logs.lines()[0].text, "Cogmarch: Quality set to 'Low' (Android)");
  EXPECT_EQ(logs.lines()[1].text, "Cogmarch: setting shader LOD to Low");
}

// With the pick off, the step stored in the field is applied unchanged, and Medium gives a cap of
// 210.
TEST_F(QualityTest, WithoutTheAutomaticPickTheSceneStepApplies) {
  manager->autoChoseQualityOnStart = false;
  manager->currentQuality = Quality::Medium;
  engine.runFrame(1.0f / 60);
  EXPECT_EQ(QualityManager::quality, Quality::Medium);
  EXPECT_EQ(Shader::globalMaximumLOD(engine), 210);
}

TEST_F(QualityTest, StartSwitchesOnTheFogObjectAndFillsEmptyEffectFieldsFromTheCamera) {
  Component* bloom = cam->addComponent<game::MobileBloom>();
  Component* noise = cam->addComponent<game::ColoredNoise>();
  Component* dof = cam->addComponent<game::HeightDepthOfField>();
  Component* refl = cam->addComponent<game::ReflectionFx>();
  SceneObject* fogPlane = engine.createObject("FogPlane", cam);
  // Fog sits on a child of the camera while the other effects sit on the camera itself, so the
  // search has to reach the children as well.
  Component* fog = fogPlane->addComponent<game::RenderFogPlane>();
  auto* db = cam->addComponent<ShaderDatabase>();
  db->cookShadersOnMobiles = false;
  // The camera now has two noise components. Only the field set in advance decides which is used,
  // and the last two checks tell them apart.
  auto* presetNoise = cam->addComponent<TestNoise>();
  manager->noise = presetNoise;  // a field the scene set stays as it is
  SceneObject* fogGO = engine.createObject("FogBeforeTransparent");
  fogGO->setActive(false);
  manager->heightFogBeforeTransparentGO = fogGO;

  engine.runFrame(1.0f / 60);

  EXPECT_TRUE(fogGO->activeSelf());
  EXPECT_EQ(manager->bloom.get(), bloom);
  EXPECT_EQ(manager->depthOfField.get(), dof);
  EXPECT_EQ(manager->reflection.get(), refl);
  EXPECT_EQ(manager->heightFog.get(), fog);
  EXPECT_EQ(manager->shaders.get(), db);
  EXPECT_EQ(manager->noise.get(), presetNoise);
  EXPECT_NE(manager->noise.get(), noise);
}

// A value without a name is shown as its number. In scene data the step is given by name, and the
// automatic pick is set to false, which is not its default, so both fields are seen to be read.
TEST_F(QualityTest, StepNamesAndSceneValues) {
  EXPECT_EQ(game::qualityName(Quality::Poor), "Poor");
  EXPECT_EQ(game::qualityName(static_cast<Quality>(42)), "42");
  auto report = engine.scenes().loadFromJson(nlohmann::json::parse(R"({"objects": [
      {"name": "Cam", "components": [{"type": "QualityManager", "currentQuality": "Poor",
                                       "autoChoseQualityOnStart": false}]}]})"),
                                             "q");
  EXPECT_TRUE(report.ok());
  auto* m = engine.find("Cam")->getComponent<QualityManager>();
  EXPECT_EQ(m->currentQuality, Quality::Poor);
  EXPECT_FALSE(m->autoChoseQualityOnStart);
}

}  // namespace
