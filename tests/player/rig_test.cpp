// The player rig template as a level places it: its parts point into the placed copy, and
// it walks, looks and shoots from input.

#include <gtest/gtest.h>

#include "platform/install.h"
#include "platform/packages/character_motor.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_store.h"
#include "player/ExampleShoot.h"
#include "player/FlashlightMobile.h"
#include "player/PlayerHealth.h"
#include "player/Projectile.h"
#include "player/SmoothMouse.h"
#include "player_world.h"

namespace player_test {
namespace {

struct RigTest : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }()};
  SceneObject* rig = nullptr;

  void SetUp() override {
    ASSERT_TRUE(installPlatform(engine, InstallOptions{}));
    Json doc = Json::parse(R"({"objects": [
      {"use": "PlayerRig", "name": "Hero", "position": [0, 1, 0], "components": [{"type": "PlayerHealth", "health": 40}]},
      {"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]}
    ]})");
    SceneLoadReport r = engine.scenes().loadFromJson(doc, "rig");
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    rig = engine.find("Hero");
    ASSERT_NE(rig, nullptr);
  }
};

TEST_F(RigTest, PartsPointIntoThePlacedCopy) {
  EXPECT_EQ(engine.findWithTag("Player"), rig);
  EXPECT_EQ(rig->layer(), engine.layers().fromName("Player"));
  EXPECT_FLOAT_EQ(rig->getComponent<game::PlayerHealth>()->health, 40);  // the level's adjustment
  EXPECT_NE(rig->getComponent<CharacterMotor>(), nullptr);
  Camera* camera = Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->object().isChildOf(*rig));
  auto* light = camera->object().getComponent<game::FlashlightMobile>();
  ASSERT_NE(light, nullptr);
  ASSERT_TRUE(light->flashlightLight);
  EXPECT_TRUE(light->flashlightLight->isChildOf(*rig));
  ASSERT_TRUE(light->audioEnter);
  EXPECT_EQ(&light->audioEnter->object(), &camera->object());
  EXPECT_NE(light->flashlightSound, nullptr);
  auto* gun = camera->object().getComponent<game::ExampleShoot>();
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(gun->bulletTemplate);
  EXPECT_TRUE(gun->bulletTemplate->isTemplate());
  EXPECT_NE(gun->bulletTemplate->getComponent<game::Projectile>(), nullptr);
  EXPECT_NE(gun->projectileDecal, nullptr);
  EXPECT_NE(gun->projectileImpactSfx, nullptr);
  ASSERT_TRUE(gun->projecitleImpactFx);
  EXPECT_TRUE(gun->projecitleImpactFx->isTemplate());
  // The body turns sideways, the camera up and down.
  EXPECT_EQ(rig->getComponent<game::SmoothMouse>()->axes, game::RotationAxes::MouseX);
  EXPECT_EQ(camera->object().getComponent<game::SmoothMouse>()->axes, game::RotationAxes::MouseY);
}

TEST_F(RigTest, FlashlightStartsOnAndTheBulletLeavesTheBody) {
  engine.runFrames(2, kStep);
  auto* light = Camera::main(engine)->object().getComponent<game::FlashlightMobile>();
  EXPECT_TRUE(light->flashlightLight->activeSelf());
  SceneObject* bullet = Camera::main(engine)->object().getComponent<game::ExampleShoot>()->fire();
  ASSERT_NE(bullet, nullptr);
  engine.runSeconds(0.3, kStep);
  ASSERT_TRUE(ObjectRef(bullet));
  EXPECT_GT(bullet->position().z, 3.0f);  // not stopped by the body it started in
  EXPECT_FLOAT_EQ(rig->getComponent<game::PlayerHealth>()->health, 40);
}

}  // namespace
}  // namespace player_test
