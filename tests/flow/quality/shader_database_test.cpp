/*
 * Checks a camera component that hides the view behind a cover while it draws a cube with one
 * listed shader per frame, then fades the cover out, and that also fades to and from white on
 * request. The tests hold each cover through an ObjectRef, which turns false once the object is
 * gone, and read the progress of a fade from the tint alpha of the cover material. The covers of
 * one test share that material, so its colour outlives a removed cover and shows the last value
 * written. Fields must be set before the component is created, because the cover is built at that
 * moment.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "flow/ShaderDatabase.h"
#include "platform/device/device.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

using namespace platform;
using game::ShaderDatabase;

namespace {

struct ShaderDatabaseTest : ::testing::Test {
  Engine engine;
  SceneObject* cam = nullptr;
  std::shared_ptr<Material> coverMaterial;
  void SetUp() override {
    installRenderer(engine);
    cam = engine.createObject("Main Camera");
    cam->addComponent<Camera>();
    // The shader needs a tint colour for the cover to fade; a material made from Surface/Lit has
    // none and draws a warning.
    coverMaterial = Material::create(Shader::find(engine, "Sprite/Additive"), "Cover");
  }
  // A database as a scene would build it: fields first, then creation.
  ShaderDatabase* make(std::vector<std::shared_ptr<Shader>> shaders, bool cook = true,
                       std::shared_ptr<Material> cover = nullptr) {
    // An inactive camera holds back the component's creation until setActive(true), by which time
    // the shader list, the cook flag and the cover are in place.
    cam->setActive(false);
    auto* db = cam->addComponent<ShaderDatabase>();
    db->shaders = std::move(shaders);
    db->cookShadersOnMobiles = cook;
    db->cookShadersCover = cover ? cover : coverMaterial;
    cam->setActive(true);
    return db;
  }
  static constexpr float kStep = 1.0f / 64;  // exact: fades add up without drift
  void frame() { engine.runFrame(kStep); }
  SceneObject* child(const char* name) { return cam->findChild(name); }
  float coverAlpha() const { return coverMaterial->color(ShaderDatabase::kTintColor).a; }
  // Gives null while no cube exists, both before the first frame and after the warm-up, so a test
  // can tell that state from a wrong shader.
  std::shared_ptr<Shader> cubeShader() {
    SceneObject* cube = child("CookShadersCube");
    return cube ? cube->getComponent<MeshRenderer>()->sharedMaterial()->shader() : nullptr;
  }
};

TEST_F(ShaderDatabaseTest, OnCreationTheCameraHidesBehindAnOpaqueBlackCoverAndTheScreenNeverSleeps) {
  // A timeout of 30 beforehand proves that the 0 read below was written by the component.
  installDevice(engine).setSleepTimeout(30);
  auto* db = make({std::make_shared<Shader>("A")});
  SceneObject* cover = db->coverObject().get();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->parent(), cam);
  EXPECT_EQ(engine.module<Device>()->sleepTimeout(), 0);
  EXPECT_EQ(cover->localPosition(), Vec3(0, 0, 1.55f));
  EXPECT_NEAR(cover->localEulerAngles().z, 180.0f, 1e-3);
  EXPECT_NEAR(cover->localScale().x, 2.4f, 1e-6);
  EXPECT_EQ(cover->localScale().y, 1.5f);
  EXPECT_EQ(cover->localScale().z, 1.5f);
  EXPECT_EQ(cover->getComponent<MeshRenderer>()->sharedMaterial(), coverMaterial);
  EXPECT_EQ(coverMaterial->color(ShaderDatabase::kTintColor), Color(0, 0, 0, 1));
  EXPECT_EQ(cover->getComponent<Collider>(), nullptr) << "a cover must not catch the pointer or join a body";
}

TEST_F(ShaderDatabaseTest, WarmUpDrawsOneShaderPerFrameThenFadesTheCoverInAboutTwoSeconds) {
  auto a = std::make_shared<Shader>("A");
  auto b = std::make_shared<Shader>("B");
  // The empty entry sits between two real ones to show that it neither stops the list nor changes
  // the cube's material.
  auto* db = make({a, nullptr, b});
  ObjectRef cover = db->coverObject();
  frame();  // 1: start; the cube appears
  ASSERT_NE(child("CookShadersCube"), nullptr);
  EXPECT_EQ(child("CookShadersCube")->localPosition(), Vec3(0, 0, 4));
  frame();  // 2: first entry
  EXPECT_EQ(cubeShader(), a);
  frame();  // 3: the empty entry still takes its frame
  EXPECT_EQ(cubeShader(), a);
  frame();  // 4
  EXPECT_EQ(cubeShader(), b);
  frame();  // 5: cube removed at the end of this frame
  EXPECT_EQ(child("CookShadersCube"), nullptr);
  EXPECT_EQ(coverAlpha(), 1.0f);
  frame();  // 6: the fade begins
  // The first fading frame already takes its share: 1 - 0.5 / 64 = 0.9921875.
  EXPECT_FLOAT_EQ(coverAlpha(), 1.0f - 0.5f * kStep);
  // Alpha falls by half a unit per second: gone after 2 s of fading.
  int fadeFrames = 1;
  // The limit of 1000 frames makes a cover that never goes away fail the count below instead of
  // hanging the test.
  while (cover && fadeFrames < 1000) {
    frame();
    ++fadeFrames;
  }
  // Each frame takes 1/128 off the alpha, so 128 frames bring it from 1 to 0. The count starts at
  // 1 for the frame already run above.
  EXPECT_EQ(fadeFrames, 128);
  EXPECT_FALSE(cover);
  EXPECT_LE(coverAlpha(), 0.0f);
}

TEST_F(ShaderDatabaseTest, AnEmptyShaderListRemovesTheCoverAtStartWithoutFading) {
  auto* db = make({});
  ObjectRef cover = db->coverObject();
  ASSERT_TRUE(cover);
  frame();
  EXPECT_FALSE(cover);
  // An alpha still at 1 shows that no fade step ran before the cover was removed.
  EXPECT_EQ(coverAlpha(), 1.0f);
  EXPECT_EQ(child("CookShadersCube"), nullptr);
}

TEST_F(ShaderDatabaseTest, ACoverWithoutTintColourOnlyWarnsAndTheWarmUpStillRuns) {
  // The capture has to exist before make(), since the warning is logged during creation.
  LogCapture logs(engine.log());
  auto plain = Material::create(Shader::find(engine, "Surface/Lit"), "Plain");
  auto a = std::make_shared<Shader>("A");
  make({a}, true, plain);
  ASSERT_EQ(logs.count(LogLevel::Warning), 1);
  EXPECT_EQ(logs.lines()[0].text,
            "Twinlever: the CookShadersCover material needs a _TintColor property to properly hide the cooking process");
  EXPECT_EQ(logs.lines()[0].context.get(), cam);
  frame();
  frame();
  EXPECT_EQ(cubeShader(), a);
}

TEST_F(ShaderDatabaseTest, WithoutCookingThereIsNoCoverAndNoWarmUp) {
  auto* db = make({std::make_shared<Shader>("A")}, false);
  EXPECT_FALSE(db->coverObject());
  frame();
  frame();
  EXPECT_EQ(child("CookShadersCube"), nullptr);
  // No children at all: neither the cover nor the cube was hung on the camera.
  EXPECT_EQ(cam->childCount(), 0u);
}

TEST_F(ShaderDatabaseTest, WhiteInFadesFromWhiteAndWhiteOutToWhiteInAboutFourSeconds) {
  auto* db = make({}, false);
  db->startRoutine(db->WhiteIn());
  // The cover is there without a frame in between, because the routine runs up to its first wait
  // as soon as it is started.
  ObjectRef in = db->coverObject();
  ASSERT_TRUE(in);
  EXPECT_EQ(coverAlpha(), 1.0f);
  EXPECT_EQ(coverMaterial->color(ShaderDatabase::kTintColor).r, 1.0f);
  // White fades move a quarter unit per second, half the speed of the warm-up's fade, so two
  // seconds reach 0.5.
  engine.runSeconds(2.0, kStep);
  EXPECT_NEAR(coverAlpha(), 0.5f, 0.01f);
  // The two extra steps leave room for the frame on which the routine ends and the cover is
  // removed.
  engine.runSeconds(2.0 + 2 * kStep, kStep);
  EXPECT_FALSE(in);

  // The level exit asks for the fade-out by message, with a required receiver.
  LogCapture logs(engine.log());
  EXPECT_TRUE(cam->sendMessage("WhiteOut", {}, true));
  ObjectRef out = db->coverObject();
  ASSERT_TRUE(out);
  // Fading out begins fully clear and counts up, the reverse of WhiteIn, which left the shared
  // material near 0.
  EXPECT_EQ(coverAlpha(), 0.0f);
  engine.runSeconds(2.0, kStep);
  EXPECT_NEAR(coverAlpha(), 0.5f, 0.01f);
  EXPECT_TRUE(out);
  engine.runSeconds(2.0 + 2 * kStep, kStep);
  EXPECT_FALSE(out);
  // The material keeps its final alpha after the cover is gone, so it can still be read here.
  EXPECT_GE(coverAlpha(), 1.0f);
  EXPECT_EQ(logs.count(LogLevel::Error), 0);
}

TEST_F(ShaderDatabaseTest, EachFadeRemovesOnlyItsOwnCover) {
  auto* db = make({});  // the black cover goes at the first frame
  ObjectRef black = db->coverObject();
  db->startRoutine(db->WhiteOut());
  // coverObject() gives the newest cover, so the black one must be taken into its own reference
  // before the white fade starts.
  ObjectRef white = db->coverObject();
  ASSERT_NE(black, white);
  frame();
  EXPECT_FALSE(black);
  EXPECT_TRUE(white) << "the warm-up's end leaves the white fade's cover alone";
  // One material for all covers: the white fade now sets the colour alone.
  engine.runSeconds(1.0, kStep);
  // Red tells the two fades apart, as the black cover's tint has 0 there and the white one's has
  // 1.
  EXPECT_EQ(coverMaterial->color(ShaderDatabase::kTintColor).r, 1.0f);
  EXPECT_TRUE(white);
}

}  // namespace
