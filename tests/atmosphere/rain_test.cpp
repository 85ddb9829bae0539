// Rain and splash boxes: meshes handed out in turn, the endless fall, running only in view.

#include "atmosphere/RainMeshBox.h"
#include "atmosphere_world.h"

namespace {

using namespace platform;
using namespace atmosphere_test;
using game::RainBox;
using game::RainManager;
using game::RainsplashBox;
using game::RainsplashManager;

// Runs rain and splash boxes under their managers, which own the pre-generated meshes and hand
// them out. child() gives a box its filter and renderer but no mesh, so a mesh found there later
// came from the manager. The managers must have their meshes before the frame in which the boxes
// start. After that a box moves by itself, but just while it is in view.
struct RainTest : AtmosphereWorld {
  SceneObject* child(SceneObject* parent, const std::string& name, Vec3 at = Vec3(0)) {
    SceneObject* o = engine.createObject(name, parent);
    o->setPosition(at);
    o->addComponent<MeshFilter>();
    o->addComponent<MeshRenderer>()->setSharedMaterial(Material::create(Shader::find(engine, "Sprite/Additive")));
    return o;
  }
};

TEST_F(RainTest, BoxesTakeTheManagersMeshesInTurn) {
  SceneObject* m = engine.createObject("Rain");
  auto* rain = m->addComponent<RainManager>();
  for (int i = 0; i < 3; ++i) rain->preGennedMeshes.push_back(std::make_shared<Mesh>());
  std::vector<RainBox*> boxes;
  // Four boxes for three meshes: the fourth must get the first mesh again, index 3 % 3 = 0.
  for (int i = 0; i < 4; ++i) boxes.push_back(child(m, "Box" + std::to_string(i))->addComponent<RainBox>());
  frame();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(boxes[size_t(i)]->getComponent<MeshFilter>()->sharedMesh, rain->preGennedMeshes[size_t(i % 3)]) << i;
  RainsplashManager none;
  EXPECT_FALSE(none.GetPreGennedMesh()) << "a manager without meshes hands out nothing";
}

TEST_F(RainTest, ABoxFallsThroughItsHeightThenJumpsBackUpAndKeepsItsStartingSettings) {
  SceneObject* m = engine.createObject("Rain");
  auto* rain = m->addComponent<RainManager>();
  rain->generateNewAssetsOnStart = true;
  rain->onCreate();  // as if loaded with the flag set
  ASSERT_EQ(rain->preGennedMeshes.size(), 3u);
  SceneObject* o = child(m, "Box");
  auto* box = o->addComponent<RainBox>();
  // The camera stands back and sees far, so the box stays in view over its whole fall. A box out
  // of view would stop and the loop would wait in vain for the jump.
  camera->farClipPlane = 2000;
  cam->setPosition({0, 0, -40});
  frame();
  ASSERT_TRUE(box->enabled()) << "switched off at start, on again once the camera saw it";
  // The steps measured below stay at 23 × 0.05 = 1.15, so the box took its speed from the manager
  // when it started.
  rain->fallingSpeed = 100;  // too late for a running box
  float lowest = 0;
  bool jumped = false;
  for (int i = 0; i < 60 && !jumped; ++i) {
    float before = o->position().y;
    frame(0.05f);
    float after = o->position().y;
    // Rising is the sign of the jump. A box at -14.95 would step to -16.1, which is below -15, and
    // come out 30 higher at 13.9; the part by which it overshot is kept.
    if (after > before) {
      jumped = true;
      EXPECT_LT(before - 23 * 0.05f, -15.0f);
      EXPECT_NEAR(after, before - 23 * 0.05f + 30, 1e-3f);
    } else {
      EXPECT_NEAR(before - after, 23 * 0.05f, 1e-4f);
      lowest = after;
    }
  }
  EXPECT_TRUE(jumped);
  EXPECT_GE(lowest, -15.0f - 23 * 0.05f);
  cam->setEulerAngles({0, 180, 0});
  frame();
  EXPECT_FALSE(box->enabled()) << "out of view it does nothing";
  float y = o->position().y;
  frame();
  EXPECT_FLOAT_EQ(o->position().y, y);
}

TEST_F(RainTest, MeshesHoldTheirQuadsAndHalveAtMediumQuality) {
  SceneObject* m = engine.createObject("Splash");
  auto* splash = m->addComponent<RainsplashManager>();
  EXPECT_EQ(splash->numberOfParticles, 700);
  EXPECT_FLOAT_EQ(splash->flakeRandom, 0.4f);
  auto full = splash->CreateMesh();
  EXPECT_EQ(full->vertexCount(), 700u * 4);
  EXPECT_TRUE(full->validate().empty()) << full->validate();
  // The quads' centres are spread over 40 m and their corners reach a little beyond, hence the
  // extra metre.
  EXPECT_LE(full->bounds().size().x, 40.0f + 1.0f);
  game::QualityManager::quality = game::Quality::Medium;
  // Quality is looked at when a mesh is created, so the same manager now gives 350 quads, or 1400
  // vertices.
  EXPECT_EQ(splash->CreateMesh()->vertexCount(), 350u * 4);
}

TEST_F(RainTest, ASplashBoxFacesTheWorldAndAManagerSwitchedOffTakesItsBoxesWithIt) {
  SceneObject* m = engine.createObject("Splash");
  auto* splash = m->addComponent<RainsplashManager>();
  splash->preGennedMeshes.push_back(std::make_shared<Mesh>());
  SceneObject* o = child(m, "Box");
  // The box starts with a 45 degree turn that its own start has to remove. The parent isn't
  // turned, so no local rotation means facing along the world axes.
  o->setLocalEulerAngles({0, 45, 0});
  o->addComponent<RainsplashBox>();
  frame();
  EXPECT_NEAR(glm::angle(o->localRotation()), 0.0f, 1e-5f);
  m->setActive(false);
  EXPECT_FALSE(o->activeInHierarchy());
}

}  // namespace
