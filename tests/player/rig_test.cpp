// The player rig template as a level places it: its parts point into the placed copy, and
// it walks, looks and shoots from input.

#include <gtest/gtest.h>

#include "platform/install.h"
#include "platform/packages/character_motor.h"
#include "platform/packages/first_person.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_store.h"
#include "player/ExampleShoot.h"
#include "player/FlashlightMobile.h"
#include "player/MuzzleFlashFade.h"
#include "player/SurfaceFootstepManager.h"
#include "player/WeaponReloader.h"
#include "player/PlayerHealth.h"
#include "player/PlayerHud.h"
#include "player/Projectile.h"
#include "player/SmoothMouse.h"
#include "player_world.h"

namespace player_test {
namespace {

// Gives each test a complete engine that reads the real game content, with the rig template placed
// as Hero above a floor. The engine is built by a lambda because the content directory has to be
// in the configuration before the constructor runs. The rig pointer is borrowed from the scene.
struct RigTest : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }()};
  SceneObject* rig = nullptr;

  void SetUp() override {
    // Must come before the scene is loaded, because the scene's entries name component types that
    // the platform provides.
    ASSERT_TRUE(installPlatform(engine, InstallOptions{}));
    // The use entry places a copy of the template, and its components list adjusts that copy:
    // PlayerHealth gets 40 while the other parts stay as the template has them.
    Json doc = Json::parse(R"({"objects": [
      {"use": "PlayerRig", "name": "Hero", "position": [0, 1, 0], "components": [{"type": "PlayerHealth", "health": 40}]},
      {"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]}
    ]})");
    SceneLoadReport r = engine.scenes().loadFromJson(doc, "rig");
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    rig = engine.find("Hero");
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use rig
    // without checking it again.
    ASSERT_NE(rig, nullptr);
  }
};

// A non-null reference isn't enough, as it could still point into the template. The light and the
// sound are therefore checked by ancestry or identity against the placed copy. The bullet and the
// impact effect are the opposite case and must still be templates.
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

TEST_F(RigTest, ItsHudShowsTheRigsHealthWhenItChanges) {
  auto* hud = rig->getComponent<game::PlayerHud>();
  ASSERT_NE(hud, nullptr);
  // Lets the HUD see the starting health first. That first value must not count as a change, so
  // nothing is shown until health is subtracted and 40 becomes 35.
  engine.runFrames(2, kStep);
  EXPECT_FALSE(hud->showingHealth());
  rig->getComponent<game::PlayerHealth>()->SubtractHealth(5);
  engine.runFrames(1, kStep);
  EXPECT_TRUE(hud->showingHealth());
  EXPECT_EQ(hud->healthText(), "Health 35");
  EXPECT_GT(hud->flashStrength(), 0);
}

TEST_F(RigTest, FlashlightStartsOnAndTheBulletLeavesTheBody) {
  engine.runFrames(2, kStep);
  auto* light = Camera::main(engine)->object().getComponent<game::FlashlightMobile>();
  EXPECT_TRUE(light->flashlightLight->activeSelf());
  SceneObject* bullet = Camera::main(engine)->object().getComponent<game::ExampleShoot>()->fire();
  ASSERT_NE(bullet, nullptr);
  engine.runSeconds(0.3, kStep);
  // Asks whether the bullet still exists before its position is read. A bullet stopped by the body
  // it starts in could be gone by now.
  ASSERT_TRUE(ObjectRef(bullet));
  EXPECT_GT(bullet->position().z, 3.0f);  // not stopped by the body it started in
  // The health is still the level's 40, so the shot did not hurt the one who fired it.
  EXPECT_FLOAT_EQ(rig->getComponent<game::PlayerHealth>()->health, 40);
}

TEST_F(RigTest, ItStepsBySurfaceAndCarriesAHolsteredPistolThatALevelDraws) {
  auto* steps = rig->getComponent<game::SurfaceFootstepManager>();
  ASSERT_NE(steps, nullptr);
  ASSERT_EQ(steps->SurfaceTypes.size(), 4u);
  std::vector<std::vector<float>> heard;  // every step sound of every set sounds different
  for (const game::SurfaceType& st : steps->SurfaceTypes) {
    ASSERT_EQ(st.Sounds.size(), 2u) << st.SurfaceName;
    for (auto& clip : st.Sounds) {
      ASSERT_NE(clip, nullptr) << st.SurfaceName;
      ASSERT_TRUE(clip->hasData()) << clip->name();
      // Each clip is compared with those collected before it, so every pair is met once: 4
      // surfaces with 2 sounds make 8 clips and 28 comparisons. Comparing the samples rather than
      // the names also finds the same sound stored under two names.
      for (auto& other : heard) EXPECT_NE(clip->data(), other) << clip->name();
      heard.push_back(clip->data());
    }
  }
  EXPECT_EQ(Camera::main(engine)->object().getComponent<FirstPersonCamera>()->steps().size(), 1u);
  EXPECT_NE(rig->getComponent<SimpleInventory>(), nullptr);

  SceneObject* gun = rig->findPath("Camera/Weapon");
  ASSERT_NE(gun, nullptr);
  EXPECT_FALSE(gun->activeSelf()) << "holstered until the level draws it";
  gun->setActive(true);
  // The gun was inactive until now, so its parts get two frames to start up before the first shot.
  engine.runFrames(2, kStep);
  auto* shooter = gun->getComponent<WeaponShooter>();
  auto* flash = gun->findChild("MuzzleFlash")->getComponent<game::MuzzleFlashFade>();
  ASSERT_TRUE(shooter->muzzleFlash);
  // Identity matters here: the shooter has to light the flash under this gun, not the one in the
  // template.
  EXPECT_EQ(shooter->muzzleFlash.get(), &flash->object());
  EXPECT_TRUE(shooter->fire());
  EXPECT_FLOAT_EQ(flash->alpha(), 0.5f);
  PlayerEvents* events = rig->getComponent<PlayerEvents>();
  ASSERT_TRUE(events->activity(PlayerEvents::kReload).tryStart());
  // Read before another frame runs: starting the reload has already taken a clip, and 1 is what
  // remains.
  EXPECT_EQ(rig->getComponent<SimpleInventory>()->clips, 1);
  EXPECT_NE(gun->getComponent<game::WeaponReloader>(), nullptr);
}

}  // namespace
}  // namespace player_test
