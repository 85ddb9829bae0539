// Pictures of the level kit and the creatures, drawn through the window's programs and
// compared with the references under reference/ (see reference_pictures.h): a builder that
// loses a face, a template that loses a part or a clip that bends a limb the wrong way
// shows up as a different picture.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/install.h"
#include "platform/render/render.h"
#include "platform/scene/scene_store.h"
#include "platform/window/window.h"

#include "platform/window/reference_pictures.h"

namespace platform {
namespace {

using Json = nlohmann::json;
// Loads kit and creature templates into an engine, renders them offscreen and compares the pixels
// with stored reference pictures. Each test lists its objects as JSON and hands them to shoot,
// which adds the camera and lights, steps the engine and captures the frame. The result goes
// through filled, a coarse check that the objects cover enough of the picture, and then to the
// reference comparison. Both tests share this size, so changing it means new references.
constexpr int kWidth = 240, kHeight = 160;

// The engine is declared before capture, so it is destroyed after it. The screen size has to be in
// the config when the engine is constructed, hence the lambda in the initialiser.
struct KitPictures : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = kWidth;
    c.screenHeight = kHeight;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }()};
  std::unique_ptr<FrameCapture> capture;

  void SetUp() override {
    // A failed assertion or a skip in SetUp keeps the test body from running, so shoot can use
    // capture without a null check.
    ASSERT_TRUE(installPlatform(engine, InstallOptions{}));
    std::string error;
    capture = makeFrameCapture(engine, error);
    if (!capture) GTEST_SKIP() << "no offscreen OpenGL context: " << error;
  }

  // Loads the objects with a camera and two lights, runs `frames` frames and takes the picture.
  std::vector<unsigned char> shoot(Json objects, Vec3 eye, Vec3 look, int frames = 1) {
    // The scene format takes Euler angles, so the view direction from eye to look is turned into a
    // rotation first. The objects were passed by value, so the pushes below leave the caller's
    // list alone.
    Vec3 angles = eulerFromQuat(lookRotation(look - eye));
    objects.push_back({{"name", "Eye"}, {"position", {eye.x, eye.y, eye.z}}, {"rotation", {angles.x, angles.y, angles.z}},
                       {"components", Json::array({{{"type", "Camera"}, {"main", true}, {"fieldOfView", 50},
                                                    {"clearFlags", "SolidColor"},
                                                    {"backgroundColor", {0.05, 0.05, 0.07, 1}}}})}});
    objects.push_back({{"name", "Key"}, {"rotation", {40, -30, 0}},
                       {"components", Json::array({{{"type", "Light"}, {"kind", "Directional"}, {"intensity", 0.9}}})}});
    // The point light follows the camera: for the room's eye at (0, 1.7, -2.6) it sits at (1, 2.7,
    // -2.6).
    objects.push_back({{"name", "Fill"}, {"position", {eye.x + 1, eye.y + 1, eye.z}},
                       {"components", Json::array({{{"type", "Light"}, {"kind", "Point"}, {"range", 12}, {"intensity", 0.7}}})}});
    SceneLoadReport r = engine.scenes().loadFromJson({{"objects", objects}}, "pictures");
    // Load errors fail the test without stopping it, so the picture is still taken.
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    for (int i = 0; i < frames; ++i) engine.runFrame(1.0f / 30);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(capture->capture(rgba, w, h, error)) << error;
    return rgba;
  }
  // Pixels that are not the background: how much of the picture the objects fill.
  static double filled(const std::vector<unsigned char>& rgba) {
    size_t n = 0;
    // 13 and 18 are the clear colour's red 0.05 and blue 0.07 times 255, rounded. A pixel counts
    // when the two differences add up to more than 12, so (20, 24) counts with 7 + 6 = 13. Green
    // is not looked at.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) n += std::abs(int(rgba[i]) - 13) + std::abs(int(rgba[i + 2]) - 18) > 12;
    // An empty capture gives 0 / 0, which is NaN and fails the callers' EXPECT_GT.
    return double(n) / double(rgba.size() / 4);
  }
};

TEST_F(KitPictures, TheKitFurnishesARoom) {
  Json objects = Json::parse(R"([
    {"use": "KitFloor", "position": [0, -0.5, 2], "scale": [8, 1, 8]},
    {"use": "KitDoorway", "position": [0, 0, 3.5]},
    {"use": "KitDoor", "position": [-0.6, 0, 3.5], "rotation": [0, -70, 0]},
    {"use": "KitTable", "position": [-1.3, 0, 1.2], "rotation": [0, 20, 0]},
    {"use": "KitChair", "position": [-1.2, 0, 0.4], "rotation": [0, 160, 0]},
    {"use": "KitCrate", "position": [1.4, 0.4, 1.2], "rotation": [0, 25, 0]},
    {"use": "KitShelf", "position": [2.6, 0, 2.8], "rotation": [0, 200, 0]},
    {"use": "KitBed", "position": [-2.6, 0, 2.2], "rotation": [0, 90, 0]},
    {"use": "KitBars", "position": [1.9, 0, 3.45]},
    {"use": "KitStairs", "position": [3.2, 0, -0.5]},
    {"use": "KitPipe", "position": [-1.9, 1.5, 3.3], "scale": [0.1, 1.5, 0.1]},
    {"use": "KitPipeElbow", "position": [-1.5, 2.2, 3.3]},
    {"use": "KitLamp", "position": [0, 2.4, 1.5]}
  ])");
  auto rgba = shoot(objects, {0, 1.7f, -2.6f}, {0, 1.0f, 2});
  // More than 23040 of the 38400 pixels must differ from the background.
  EXPECT_GT(filled(rgba), 0.6);
  reference_pictures::expectMatchesReference("kit_room", rgba, kWidth, kHeight);
}

TEST_F(KitPictures, TheCreaturesStandInARowInTheirIdlePose) {
  Json objects = Json::parse(R"([
    {"use": "KitFloor", "position": [0, -0.5, 1], "scale": [10, 1, 6]},
    {"use": "CreatureGhoul", "position": [-1.5, 0, 0], "rotation": [0, 200, 0]},
    {"use": "CreatureStalker", "position": [-0.4, 0, 0.4], "rotation": [0, 180, 0]},
    {"use": "CreatureSlender", "position": [0.7, 0, 0.8], "rotation": [0, 170, 0]},
    {"use": "CreatureCrawler", "position": [1.8, 0, -0.2], "rotation": [0, 220, 0]}
  ])");
  // Twelve steps of 1/30 s put the creatures 0.4 s into their animation; the fixed step keeps that
  // moment the same from run to run.
  auto rgba = shoot(objects, {0, 1.3f, -3.6f}, {0, 1.0f, 0.3f}, 12);
  EXPECT_GT(filled(rgba), 0.4);
  reference_pictures::expectMatchesReference("creatures_idle", rgba, kWidth, kHeight);
}

}  // namespace
}  // namespace platform
