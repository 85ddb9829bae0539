// Mood boxes: entering, the rain switch on outdoor/indoor crossings, reflections, the
// easing and what it pushes into the effects, the nearest-box request.

#include "atmosphere/ColoredNoise.h"
#include "atmosphere/MobileBloom.h"
#include "atmosphere/RenderFogPlane.h"
#include "atmosphere_world.h"
#include "platform/physics/physics.h"
#include "platform/scene/snapshot.h"

namespace {

using namespace platform;
using namespace atmosphere_test;
using game::MoodBox;
using game::MoodBoxManager;

// Enters mood boxes by calling onVolumeEnter directly, without moving a body through physics, and
// watches the manager respond. An entry sets the static MoodBoxManager::current at once; the frame
// that follows lets the manager take the box over and ease its live values towards it. Boxes made
// by box() are children of the object with the manager, which is how they belong to it. A
// startMoodBox must be set before the first frame, when the manager starts.
struct MoodBoxTest : AtmosphereWorld {
  SceneObject* level = engine.createObject("Moods");
  MoodBoxManager* manager = level->addComponent<MoodBoxManager>();
  SceneObject* player = nullptr;
  Collider* playerBody = nullptr;
  SceneObject* stranger = nullptr;
  std::vector<SceneObject*> rain;

  MoodBoxTest() {
    installPhysics(engine);
    player = engine.createObject("Player");
    player->setTag("Player");
    playerBody = player->addComponent<SphereCollider>();
    stranger = engine.createObject("Crate");
    stranger->addComponent<SphereCollider>();
  }
  MoodBox* box(const std::string& name, bool outside, Vec3 at = Vec3(0)) {
    SceneObject* o = engine.createObject(name, level);
    o->setPosition(at);
    auto* b = o->addComponent<MoodBox>();
    b->data.outside = outside;
    return b;
  }
  void addRain() {
    // Two objects share the first tag, so the manager has to collect all matches and not stop at
    // the first one.
    for (const char* tag : {"RainBoxManager", "RainSplashManager", "RainBoxManager"}) {
      SceneObject* o = engine.createObject(tag);
      o->setTag(tag);
      rain.push_back(o);
    }
  }
  // Counts the objects' own switches, not whether their parents are active, since those switches
  // are what a crossing changes.
  int rainOn() const {
    int n = 0;
    for (auto* o : rain) n += o->activeSelf();
    return n;
  }
};

TEST_F(MoodBoxTest, TheRainSwitchesOnlyWhenCrossingBetweenOutdoorsAndIndoors) {
  addRain();  // made after the manager, as later objects of a scene file are: found at its start
  MoodBox* hall = box("Hall", false);
  MoodBox* cellar = box("Cellar", false);
  MoodBox* yard = box("Yard", true);
  manager->startMoodBox = hall;
  frame();
  ASSERT_EQ(manager->rainManagers().size(), 2u);
  ASSERT_EQ(manager->splashManagers().size(), 1u);
  for (auto* o : rain) o->setActive(false);
  cellar->onVolumeEnter(*playerBody);
  EXPECT_EQ(MoodBoxManager::current.get(), cellar);
  // All are on before an indoor box is entered once more, so any switching by that entry would
  // lower the count of 3.
  for (auto* o : rain) o->setActive(true);
  frame();
  cellar->onVolumeEnter(*playerBody);
  EXPECT_EQ(rainOn(), 3) << "indoors to indoors leaves the rain objects alone";
  // Set by hand to the opposite of what is expected next, so the 3 can come from nothing but the
  // crossing.
  for (auto* o : rain) o->setActive(false);
  yard->onVolumeEnter(*playerBody);
  EXPECT_EQ(rainOn(), 3) << "indoors to outdoors switches them all on";
  // The manager's own data is read after a frame, unlike the static current above, which was right
  // immediately after the entry.
  frame();
  EXPECT_TRUE(manager->GetData().outside);
  hall->onVolumeEnter(*playerBody);
  EXPECT_EQ(rainOn(), 0);
  frame();
  EXPECT_EQ(manager->currentMoodBox(), hall);
}

TEST_F(MoodBoxTest, OnlyThePlayerEntersAndABoxWithoutManagerSwitchesItselfOff) {
  MoodBox* hall = box("Hall", false);
  // Made outside the level object. A manager does exist in the scene, but the box isn't below it,
  // so it finds none and switches itself off.
  SceneObject* loose = engine.createObject("Loose");
  auto* orphan = loose->addComponent<MoodBox>();
  frame();
  // The untagged crate goes first, while no box is current yet, so an entry wrongly accepted would
  // show up as a box here.
  hall->onVolumeEnter(*stranger->getComponent<Collider>());
  EXPECT_FALSE(MoodBoxManager::current);
  EXPECT_FALSE(orphan->enabled());
  EXPECT_TRUE(logs.contains(LogLevel::Log, "Disabled moodbox Loose as a MoodBoxManager was not found."));
  orphan->onVolumeEnter(*playerBody);
  EXPECT_FALSE(MoodBoxManager::current) << "a switched-off box takes no part";
  hall->onVolumeEnter(*playerBody);
  EXPECT_EQ(MoodBoxManager::current.get(), hall);
}

TEST_F(MoodBoxTest, EveryEntryGivesThePlayersMaterialsTheBoxReflectionOrTheDefault) {
  auto own = std::make_shared<Cubemap>(4, Color(1, 0, 0, 1));
  manager->defaultPlayerReflection = std::make_shared<Cubemap>(4, Color(0, 0, 1, 1));
  // Two materials, so that a manager updating just the first of its list would fail.
  manager->playerReflectionMaterials = {Material::create(Shader::find(engine, "Surface/Lit")),
                                        Material::create(Shader::find(engine, "Surface/Lit"))};
  MoodBox* shiny = box("Shiny", false);
  shiny->playerReflection = own;
  MoodBox* dull = box("Dull", false);
  frame();
  shiny->onVolumeEnter(*playerBody);
  for (auto& m : manager->playerReflectionMaterials) EXPECT_EQ(m->texture("_Cube"), own);
  // The order matters: after the red cubemap, a box without a reflection of its own must put the
  // default back and not leave the previous one in place.
  dull->onVolumeEnter(*playerBody);
  for (auto& m : manager->playerReflectionMaterials) EXPECT_EQ(m->texture("_Cube"), manager->defaultPlayerReflection);
}

TEST_F(MoodBoxTest, LiveValuesEaseAtTheirOwnRatesAndReachTheEffects) {
  auto* noise = cam->addComponent<game::ColoredNoise>();
  auto* bloom = cam->addComponent<game::MobileBloom>();
  SceneObject* plane = createPrimitive(engine, PrimitiveKind::Plane);
  plane->setParent(cam, false);
  auto fogMaterial = Material::create(Shader::find(engine, game::RenderFogPlane::kShaderName));
  plane->getComponent<MeshRenderer>()->setSharedMaterial(fogMaterial);
  plane->addComponent<game::RenderFogPlane>();
  MoodBox* start = box("Start", false);
  // The start box copies the manager's own values, so the first frame has nothing to ease and the
  // sums below begin from known numbers.
  start->data = manager->currentData;
  MoodBox* target = box("Target", true);
  target->data.fogY = 0;
  target->data.noiseAmount = 1.375f;
  target->data.fogColor = Color(1, 1, 1, 1);
  manager->startMoodBox = start;
  // The manager looks up bloom, noise and fog when it starts, so all three have to exist before
  // this frame.
  frame();
  EXPECT_EQ(manager->bloom.get(), bloom);
  EXPECT_EQ(manager->noise.get(), noise);
  ASSERT_TRUE(manager->fog);
  target->onVolumeEnter(*playerBody);
  for (int i = 0; i < 60; ++i) frame(1.0f / 60);
  // Each frame closes a fixed share of the gap that is left, so the gap shrinks as a power. For
  // the fog height the share is 0.025 at 60 frames a second: -10 × 0.975^60 is about -2.19.
  EXPECT_NEAR(manager->currentData.fogY, -10.0f * std::pow(1 - 0.025f, 60.0f), 1e-3f) << "about -2.2";
  // Noise closes 1/60 of its gap in a frame. It begins 1 below its target, and after 60 frames
  // about 0.365 of that is left, giving roughly 1.01.
  EXPECT_NEAR(manager->currentData.noiseAmount, 1.375f - std::pow(1 - 1.0f / 60, 60.0f), 1e-4f);
  // Colour is the slowest, at 0.25 a second: after one second the black fog has come about 0.22 of
  // the way to white.
  EXPECT_NEAR(manager->currentData.fogColor.r, 1 - std::pow(1 - 0.25f / 60, 60.0f), 1e-4f);
  // The outdoor flag has no middle value, so it is taken over whole while the numbers are still
  // easing.
  EXPECT_TRUE(manager->currentData.outside);
  EXPECT_FLOAT_EQ(noise->localNoiseAmount, manager->currentData.noiseAmount);
  EXPECT_EQ(bloom->colorMix, manager->currentData.colorMix);
  EXPECT_FLOAT_EQ(fogMaterial->getFloat("_Y"), manager->currentData.fogY);
  EXPECT_EQ(fogMaterial->color("_FogColor"), manager->currentData.fogColor);

  noise->setEnabled(false);  // switched off by the quality step: left as it was
  float kept = noise->localNoiseAmount;
  engine.time().timeScale = 3;  // frames are clamped to a third of a second: this one lasts 1 s
  frame(1.0f / 3);
  EXPECT_FLOAT_EQ(noise->localNoiseAmount, kept);
  // The manager's own value moves on although the disabled effect is not written to. Were the
  // share of the gap not limited to 1, a longer step would overshoot.
  EXPECT_FLOAT_EQ(manager->currentData.noiseAmount, 1.375f) << "a second or more snaps to the target";
  EXPECT_EQ(manager->currentData.colorMix, target->data.colorMix);
}

TEST_F(MoodBoxTest, TheNearestBoxRequestPicksTheFirstOfEquallyNearBoxesOnce) {
  cam->setPosition({0, 0, 0});
  box("Far", false, {0, 0, 9});
  // Left and Right are both 2 m from the camera and Far is 9 m away. Left was made before Right,
  // and that decides the tie.
  MoodBox* left = box("Left", false, {-2, 0, 0});
  box("Right", false, {2, 0, 0});
  frame();
  manager->ApplyNearestMoodBoxIfDesired();
  EXPECT_FALSE(MoodBoxManager::current) << "only on request";
  manager->applyNearestMoodBox = true;
  manager->ApplyNearestMoodBoxIfDesired();
  EXPECT_EQ(MoodBoxManager::current.get(), left);
  // The request is used up by the call that answers it, so a later call doesn't pull the player
  // back to a nearest box.
  EXPECT_FALSE(manager->applyNearestMoodBox);
}

TEST_F(MoodBoxTest, TheCurrentBoxIsShownOnceInSnapshotsUnderShared) {
  MoodBox* hall = box("Hall", false);
  manager->startMoodBox = hall;
  frame();
  auto dump = snapshotScene(engine);
  ASSERT_TRUE(dump.contains("shared"));
  // The static current is listed under its class, and the box appears as its path from the scene
  // root.
  EXPECT_EQ(dump["shared"]["MoodBoxManager"]["current"]["object"], "Moods/Hall");
}

}  // namespace
