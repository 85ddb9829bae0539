// What the player sees of the rig in the hands: the flashlight's body, drawn while the light
// is on, and the pistol, whose reload clip drops the magazine and racks the slide.

#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/packages/first_person.h"
#include "platform/render/render.h"
#include "player/FlashlightMobile.h"
#include "support/content_scene.h"

namespace player_test {
namespace {

using namespace platform;
using Json = nlohmann::json;

// Places the rig from the real content on a floor, using the engine and load() of the base
// fixture. For that reason the base SetUp has to run first.
struct RigViewModel : content_test::ContentScene {
  SceneObject* rig = nullptr;
  void SetUp() override {
    ContentScene::SetUp();
    load(Json::parse(R"([
      {"name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
      {"use": "PlayerRig", "name": "Hero", "position": [0, 1, 0]}])"));
    rig = engine.find("Hero");
    ASSERT_NE(rig, nullptr);
  }
  void frames(int n) { engine.runFrames(n, 1.0f / 60); }
};

TEST_F(RigViewModel, TheFlashlightsBodyIsDrawnWhileItsLightIsOn) {
  SceneObject* body = rig->findPath("Camera/Flashlight/Body");
  ASSERT_NE(body, nullptr);
  auto* r = body->getComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->drawnMesh(), nullptr);
  EXPECT_EQ(r->drawnMesh()->name(), "flashlight_body");
  // One material for each submesh, so that no part of the body is left without one.
  EXPECT_EQ(r->sharedMaterials().size(), size_t(r->drawnMesh()->subMeshCount()));
  frames(2);
  EXPECT_TRUE(r->isVisible()) << "in view, in the hand that holds the light";
  rig->findChild("Camera")->getComponent<game::FlashlightMobile>()->flashlightBoolean = false;
  // Clearing the flag only takes effect when the flashlight component next updates, so frames must
  // pass before the body is checked. It is then inactive in the hierarchy, not merely out of view.
  frames(2);
  EXPECT_FALSE(body->activeInHierarchy());
  EXPECT_FALSE(r->isVisible());
}

TEST_F(RigViewModel, ThePistolIsHolsteredAndItsReloadDropsTheMagazineAndRacksTheSlide) {
  SceneObject* gun = rig->findPath("Camera/Weapon");
  ASSERT_NE(gun, nullptr);
  for (const char* part : {"Model/Frame", "Model/Slide", "Model/Magazine"}) {
    SceneObject* o = gun->findPath(part);
    ASSERT_NE(o, nullptr) << part;
    ASSERT_NE(o->getComponent<MeshRenderer>()->drawnMesh(), nullptr) << part;
  }
  EXPECT_FALSE(gun->activeSelf());
  // The pistol has to be drawn and run for two frames before the reload starts, because the clip
  // plays on the gun's own Animation.
  gun->setActive(true);
  frames(2);
  SceneObject* magazine = gun->findPath("Model/Magazine");
  SceneObject* slide = gun->findPath("Model/Slide");
  ASSERT_TRUE(rig->getComponent<PlayerEvents>()->activity(PlayerEvents::kReload).tryStart());
  EXPECT_TRUE(gun->getComponent<Animation>()->isPlaying("pistol_reload_rack"));
  // Both start at the rest position of 0 and keep the smallest value seen, so they record only
  // movement downwards and backwards.
  float lowest = 0, furthestBack = 0;
  // Eighty frames are about 1.33 s, which must cover the whole clip, since the parts are expected
  // back at rest right after the loop. The positions are read every frame because the extremes lie
  // in the middle of the movement.
  for (int i = 0; i < 80; ++i) {
    frames(1);
    lowest = std::min(lowest, magazine->localPosition().y);
    furthestBack = std::min(furthestBack, slide->localPosition().z);
  }
  EXPECT_LT(lowest, -0.1f) << "the magazine drops out";
  EXPECT_LT(furthestBack, -0.03f) << "the slide is racked";
  EXPECT_NEAR(magazine->localPosition().y, 0, 1e-3f) << "and everything is back in place";
  EXPECT_LT(angleBetween(gun->findChild("Model")->localRotation(), identityQuat()), 0.5f);
}

}  // namespace
}  // namespace player_test
